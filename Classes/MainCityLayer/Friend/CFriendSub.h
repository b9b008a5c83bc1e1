#pragma once
// One club as a tile: its badge, team name and level, with a magnifier (friend-list mode) that
// asks the owner to show the club's actions, or an add button (search-result mode) that sends
// the add-friend request ("afs") itself and tells the owner how it went.
#include "Label.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "MainCityLayer/Friend/FriendShared.h"
#include <string>

class CFriendSubDelegate {
public:
    virtual ~CFriendSubDelegate() = default;
    virtual void callFriendSubInfoPage(const std::string& key, const std::string& name) { (void)key; (void)name; }
    virtual void callSubAddFriendFinished() {}
    virtual void callMessageBox(const std::string& text) { (void)text; }
};

class CFriendSub : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/Friend/FriendSub.ccbi";

    static CFriendSub* create();
    static CFriendSub* ShowFriendSubPage();
    CFriendSub();
    ~CFriendSub() override;

    // A friend record ("utb", "un", "ul", "uk"): friend-list mode, or search-result mode.
    void initInfo(eng::Dictionary* record);
    void initAddFriendInfo(eng::Dictionary* record);
    const std::string& getFriendKey() const { return m_key; }
    const std::string& getFriendName() const { return m_name; }
    void close();

    void magnifying(eng::Ref* sender);
    void addFriend(eng::Ref* sender);
    void tcpAddNewFriend();
    void callSocketFinished(eng::Array* lines) override;
    // A tile is part of its screen: it claims no touches and ignores the back key.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    bool isBusy() const { return m_busy; }

    CFriendSubDelegate* m_pDelegate = nullptr;

private:
    void fill(eng::Dictionary* record, bool searchResult);

    eng::Scale9Sprite* m_pTeamLogo = nullptr;
    eng::LabelTTF* m_pTeamName = nullptr;
    eng::LabelTTF* m_pTeamLV = nullptr;
    eng::MenuItem* m_pPlusButton = nullptr;
    eng::MenuItem* m_pMagnifying = nullptr;
    std::string m_key;
    std::string m_name;
    bool m_busy = false;
    FriendReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CFriendSubLayerLoader, CFriendSub, eng::LayerLoader);
