#pragma once
// A small modal popup about one other club: its team name and four buttons. Each action
// button hands the club's key and name to the owner and closes the popup: view the players,
// view the team strength, and a first action (delete on the friend list, challenge on the
// ladder). Where the owner asks for it, the first action deletes the friendship on the
// server first ("dfs") and tells the owner only once the server has done it.
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "MainCityLayer/Friend/FriendShared.h"
#include <string>

class CFriendSubInfoDelegate {
public:
    virtual ~CFriendSubInfoDelegate() = default;
    virtual void callDeleteFriendFinished(const std::string& key, const std::string& name) { (void)key; (void)name; }
    virtual void callPlayerPage(const std::string& key, const std::string& name) { (void)key; (void)name; }
    virtual void callZhandouliPage(const std::string& key, const std::string& name) { (void)key; (void)name; }
};

class CFriendSubInfo : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/Friend/FriendSubInfo.ccbi";
    static constexpr int kMessageZ = 10;

    static CFriendSubInfo* create();
    static CFriendSubInfo* ShowFriendSubInfoPage();
    CFriendSubInfo();

    void initFriendKey(const std::string& key, const std::string& name);
    void setChallengeButtonHide();
    // The first action sends "dfs" and waits for the server before telling the owner.
    void setDeletesOnServer(bool on) { m_deletesOnServer = on; }
    void close();
    void closeScreen() override { close(); }
    void tcpDeleteFriend();
    void callSocketFinished(eng::Array* lines) override;

    void deleteButton(eng::Ref* sender);
    void playerButton(eng::Ref* sender);
    void zhandouliButton(eng::Ref* sender);
    void back(eng::Ref* sender);

    const std::string& friendKey() const { return m_key; }
    const std::string& friendName() const { return m_name; }
    bool isBusy() const { return m_busy; }

    CFriendSubInfoDelegate* m_pDelegate = nullptr;

private:
    eng::LabelTTF* m_pTeamName = nullptr;
    eng::MenuItem* m_pDeleteButton = nullptr;
    std::string m_key;
    std::string m_name;
    bool m_deletesOnServer = false;
    bool m_busy = false;
    FriendReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CFriendSubInfoLayerLoader, CFriendSubInfo, eng::LayerLoader);
