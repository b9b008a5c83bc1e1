#pragma once
// The friend search popup: the player types another club's name and presses the magnifier;
// the server looks it up ("qubn") and the club found shows as one tile whose add button sends
// the friend request. A successful add is confirmed, and its OK tells the opener and closes.
#include "EditBox.h"
#include "Label.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include "MainCityLayer/Friend/CFriendSub.h"
#include "MainCityLayer/Friend/FriendShared.h"
#include <string>

class CAddNewFriendDelegate {
public:
    virtual ~CAddNewFriendDelegate() = default;
    virtual void callAddFriendFinished() {}
};

class CAddNewFriend : public ScreenLayer,
                      public MySocketDelegate,
                      public CFriendSubDelegate,
                      public MyMessageBoxDelegate,
                      public eng::EditBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/Friend/AddNewFriend.ccbi";
    static constexpr const char* kBoxFrame = "friend_Textbox_big.png";
    static constexpr int kNameBoxTag = 12;
    static constexpr int kResultTag = 13;
    static constexpr int kMaxNameChars = 16;
    static constexpr int kMessageZ = 10;

    static CAddNewFriend* create();
    static CAddNewFriend* ShowAddNewFriendPage();
    CAddNewFriend();
    ~CAddNewFriend() override;

    void magnifying(eng::Ref* sender);
    void back(eng::Ref* sender);
    void closeScreen() override { removeScreen(); }

    void afterFinishMessageBox() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSubAddFriendFinished() override;
    void callMessageBox(const std::string& text) override;

    eng::EditBox* nameBox() const;
    CFriendSub* resultTile() const;
    bool isBusy() const { return m_busy; }

    CAddNewFriendDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    void showResult(eng::Dictionary* record);

    eng::Scale9Sprite* m_pInputBox = nullptr;
    eng::LabelTTF* m_pNickName = nullptr;
    eng::LabelTTF* m_pNickLabel = nullptr;
    eng::Sprite* m_pTestChildSprite = nullptr;
    bool m_busy = false;
    FriendReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CAddNewFriendLayerLoader, CAddNewFriend, eng::LayerLoader);
