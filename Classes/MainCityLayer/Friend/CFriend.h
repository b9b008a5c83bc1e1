#pragma once
// The friend list: how many friends the club has out of the most it may have, and one page
// of them (kept by the server, "gfl") as a two-column grid of tiles, turned by a horizontal
// swipe that wraps round. Its add button opens the search popup; a tile's magnifier opens
// the actions popup, whose callbacks open the friend's roster or team strength (read-only)
// or, after the server has deleted the friendship, reload the list.
#include "Label.h"
#include "Layer.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScrollView.h"
#include "Sprite.h"
#include "MainCityLayer/Friend/CAddNewFriend.h"
#include "MainCityLayer/Friend/CFriendSub.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "MainCityLayer/Friend/FriendShared.h"
#include <string>

class CFriend : public ScreenLayer,
                public MySocketDelegate,
                public CFriendSubDelegate,
                public CFriendSubInfoDelegate,
                public CAddNewFriendDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/Friend/Friend.ccbi";
    static constexpr int kBusyZ = 9;
    static constexpr int kMessageZ = 10;
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kBlinkSeconds = 0.5f;

    static CFriend* create();
    static CFriend* ShowFriendPage();
    CFriend();
    ~CFriend() override;

    void addFriend(eng::Ref* sender);
    void back(eng::Ref* sender);
    // The back button and key: the first-layer flag cleared, the page removed (no click).
    void closeScreen() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void callSocketFinished(eng::Array* lines) override;
    void callFriendSubInfoPage(const std::string& key, const std::string& name) override;
    void callDeleteFriendFinished(const std::string& key, const std::string& name) override;
    void callPlayerPage(const std::string& key, const std::string& name) override;
    void callZhandouliPage(const std::string& key, const std::string& name) override;
    void callAddFriendFinished() override;

    // "gfl" for the current page, unless one is out.
    void sendFriendList();

    int friendCount() const { return m_friendCount; }
    int maxFriends() const { return m_maxFriends; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; }
    eng::Array* tiles() const { return m_tiles; }
    eng::ScrollView* listView() const { return m_list; }
    bool isBusy() const { return m_busy; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    void applyList(eng::Dictionary* p);
    void layOutPage(eng::Array* records);
    void showArrows(bool on);
    void clearTiles();

    eng::LabelTTF* m_pFriendNum = nullptr;
    eng::LabelTTF* m_pHaveno = nullptr;
    eng::LabelTTF* m_pPageNum = nullptr;
    eng::Sprite* m_pLeftArrow = nullptr;
    eng::Sprite* m_pRightArrow = nullptr;
    eng::Sprite* m_pTestChildSprite = nullptr;
    eng::Scale9Sprite* m_pScrollviewNull = nullptr;

    int m_friendCount = 0;
    int m_maxFriends = 0;
    int m_pageCount = 0;
    int m_page = 0;
    eng::Point m_touchStart;
    eng::ScrollView* m_list = nullptr;
    eng::Layer* m_container = nullptr;
    eng::Array* m_tiles = nullptr;
    bool m_busy = false;
    FriendReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CFriendLayerLoader, CFriend, eng::LayerLoader);
