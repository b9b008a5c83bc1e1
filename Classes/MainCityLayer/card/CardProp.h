#pragma once
// The card bag: the cards the club holds outside its roster, in two tabs (player cards and
// coach cards), six a page, turned by swiping the card area. A player card's tile moves the
// player onto the bench ("upr"); sale mode sells up to ten selected cards at once ("sep");
// a full bench offers the next seat for gold ("abv"). It asks for its list once ("upp"),
// 0.1 s after it opens, and applies every later change to the lists it holds. It also runs
// tutorial steps 3 (use the first card) and 4 (back to the lineup).
#include "MainCityLayer/card/CardPropFlow.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Label.h"
#include "MainCityLayer/card/CardPages.h"
#include "MainCityLayer/card/CardPropSub.h"
#include "MenuItem.h"
#include "MessageBuy/MessageBuy.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>
#include <vector>


class CCardProp : public ScreenLayer,
                  public MySocketDelegate,
                  public CCardPropSubDelegate,
                  public MyMessageBoxDelegate,
                  public BeginnerGuideSystemDelegate,
                  public MessageBuyDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/card/cardpropNew.ccbi";
    static constexpr float kTick = 0.1f;
    static constexpr int kHeldShown = 80;
    static constexpr int kSaleLimit = 10;
    static constexpr int kOverlayZ = 9;
    static constexpr int kBoxZ = 10;
    static constexpr int kGuidePanelZ = 18;

    static CCardProp* create();
    static CCardProp* ShowCardPropPage();
    CCardProp();
    ~CCardProp() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // Starts the page; only the path is used (every opener passes 6, 0, null, null).
    // Closing: the opener told (after changeDelegateData), the first-layer flag cleared.
    void closeScreen() override;

    void initInfo(int path, int unused, eng::String* unusedText = nullptr, eng::Array* unusedList = nullptr);
    void changeDelegateData() { m_notify = true; }

    // The layout's selectors.
    void back(eng::Ref* sender);
    void selectSellPlayerButton(eng::Ref* sender);
    void sellButton(eng::Ref* sender);
    void coach(eng::Ref* sender);
    void playerbutton(eng::Ref* sender);

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The reply handler (every 0.1 s while scheduled).
    void resolveReplies(float dt);
    // CCardPropSubDelegate.
    void callUpDatePage(const std::string& id) override;
    void callMessageBox(const std::string& name, const char* text) override;
    void setSubPageUseButtonUnEnabled() override;
    void setSubPageUseButtonEnabled();
    // MyMessageBoxDelegate (also the buy prompt's cancel) and MessageBuyDelegate.
    void afterFinishMessageBox() override;
    void afterFinishCancelBox() override;
    void BuySomething() override;
    void afterBeginnerGuideSystemFinish() override;

    // The card-list fill from the entry list into the two card lists.
    void setDetailInfo();

    // The opener's interface; not owned.
    CCardPropDelegate* m_pDelegate = nullptr;

    // What the player sees and the page holds, for tests and the opener.
    const std::vector<sPlayerCard>& playerCards() const { return m_playerCards; }
    const std::vector<sExpCard>& coachCards() const { return m_coachCards; }
    eng::Array* entryList() const { return m_entries; }
    eng::Array* tiles() const { return m_tiles; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int tab() const { return m_tab; }
    bool saleMode() const { return m_saleMode; }
    int selectionCount() const { return m_selectionCount; }
    long long totalPrice() const { return m_totalPrice; }
    eng::ScrollView* cardArea() const { return m_pScroll; }
    eng::Node* tutorialNode() const { return m_pTutorial; }
    bool panelUp() const { return m_panelUp; }
    const std::string& pendingPurchase() const { return m_pending; }

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void startTick(float dt);
    void sendCardList();
    void onCardList(eng::Dictionary* element);
    void onSold(eng::Dictionary* p);
    void onSeatBought(eng::Dictionary* p);
    void endSeatExchange();
    void cardSetup();
    void paginate();
    void buildCurrentPage();
    void removeTiles();
    void showArrows(bool on);
    void openTab(cardpages::Tab tab);
    size_t tabCount() const;
    const char* emptyText() const;
    void showHaveno(const char* text);
    void changePage(int page, float slideOffset);
    void tapTile(const eng::Point& at);
    void showBox(const std::string& text, bool withDelegate);
    void offerBenchSeat();
    void showTutorialArrow(eng::Sprite* marker, float dx, float dy);
    void removeTutorialNode();

    eng::Scale9Sprite* m_pScrollNull = nullptr;
    eng::Sprite* m_pTemplate = nullptr;
    eng::MenuItem* m_pPlayerButton = nullptr;
    eng::MenuItem* m_pCoachButton = nullptr;
    eng::Sprite* m_pPlayerLight = nullptr;
    eng::Sprite* m_pCoachLight = nullptr;
    eng::MenuItem* m_pSaleButton = nullptr;
    eng::MenuItem* m_pSellButton = nullptr;
    eng::MenuItem* m_pBack = nullptr;
    eng::Scale9Sprite* m_pPageNull = nullptr;
    eng::LabelTTF* m_pSelectLabel = nullptr;
    eng::Sprite* m_pSelectFrame = nullptr;
    eng::LabelTTF* m_pSelectNum = nullptr;
    eng::LabelTTF* m_pHoldLabel = nullptr;
    eng::Sprite* m_pHoldFrame = nullptr;
    eng::LabelTTF* m_pHold = nullptr;
    eng::Sprite* m_pCoin = nullptr;
    eng::LabelTTF* m_pCoinNum = nullptr;
    eng::Sprite* m_pLeftArrow = nullptr;
    eng::Sprite* m_pRightArrow = nullptr;
    eng::Sprite* m_pArrow[3] = {};
    eng::LabelTTF* m_pHaveno = nullptr;

    bool m_notify = false;
    int m_enterPath = 0;
    int m_pickMode = 0;
    std::string m_pending;
    bool m_listBusy = false;
    bool m_saleBusy = false;
    eng::Array* m_entries = nullptr;
    std::vector<sPlayerCard> m_playerCards;
    std::vector<sExpCard> m_coachCards;
    std::vector<sPlayerCard> m_selectedPlayers;
    std::vector<sExpCard> m_selectedCoaches;
    int m_tab = cardpages::kPlayerTab;
    bool m_saleMode = false;
    std::vector<std::vector<std::string>> m_pageLists;
    int m_page = 0;
    int m_pageCount = 1;
    eng::Array* m_tiles = nullptr;
    int m_selectionCount = 0;
    int m_selectionLimit = kSaleLimit;
    // Ten prices of any int size add up without overflow.
    long long m_totalPrice = 0;
    eng::Point m_touchStart;
    bool m_tap = false;
    eng::ScrollView* m_pScroll = nullptr;
    eng::Layer* m_pContainer = nullptr;
    eng::Node* m_pTutorial = nullptr;
    eng::LayoutReader* m_pTutorialReader = nullptr;
    bool m_panelUp = false;
    bool m_networkLost = false;
    std::string m_lastName;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CCardPropLoader, CCardProp, eng::LayerLoader);
