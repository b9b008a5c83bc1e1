#pragma once
// The card picker the level-up and promotion pages open over themselves: the club's own
// players ("gbbi") and, when materials are wanted, its cards ("upp"), six tiles a page turned
// by swiping. In player mode the user picks the one player to develop; in materials mode up
// to six (level-up) or two (promotion) players and cards to be absorbed. The picks go back
// through CBeSwallowedPageDelegate; the picker itself changes nothing on the server.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Label.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPageDelegate.h"
#include "MainCityLayer/card/CardPropSub.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>
#include <vector>

class CBeSwallowedPage : public ScreenLayer,
                         public MySocketDelegate,
                         public BeginnerGuideSystemDelegate,
                         public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/card/CardProp.ccbi";
    static constexpr int kLevelUpPath = 5;
    static constexpr int kPromotionPath = 11;
    static constexpr int kPlayerMode = 9;
    static constexpr int kMaterialsMode = 10;
    static constexpr int kLevelUpPicks = 6;
    static constexpr int kPromotionPicks = 2;
    // Own players that must stay on the roster.
    static constexpr int kKeptPlayers = 4;
    // A player card above this grade (b- or better) asks first.
    static constexpr int kAskAboveQuality = 6;
    static constexpr float kTick = 0.1f;
    static constexpr int kBoxZ = 10;
    // The server's repeat count of one card, and the list, are held to these.
    static constexpr int kMaxRepeat = 100;
    static constexpr size_t kMaxEntries = 2000;

    static CBeSwallowedPage* create();
    static CBeSwallowedPage* ShowCardPropPage();
    CBeSwallowedPage();
    ~CBeSwallowedPage() override;

    // path 5 (level-up) or 11 (promotion), mode 9 (player) or 10 (materials); key: the player
    // being developed (may be null); chosen: earlier picks (materials) or players not to
    // offer (player mode), strings; may be null.
    void initInfo(int path, int mode, eng::String* developmentKey, eng::Array* chosen);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    void back(eng::Ref* sender);
    void OK(eng::Ref* sender);
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void callMessageBox(const std::string& text);
    void afterBeginnerGuideSystemFinish() override;
    void afterFinishMessageBox() override;

    // The opener; not owned, may be null.
    CBeSwallowedPageDelegate* m_pDelegate = nullptr;

    // What the page holds, for tests.
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    eng::Array* tiles() const { return m_tiles; }
    int pickedCount() const { return m_picked; }
    const std::vector<std::vector<std::string>>& pages() const { return m_pages; }
    size_t offered() const;

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void onOwnPlayers(eng::Dictionary* p, eng::Dictionary* element);
    void onCards(eng::Dictionary* element);
    void buildLists();
    void paginate();
    void showPage();
    void removeTiles();
    void markPicks();
    void tapAt(const eng::Point& at);
    void pickInPlayerMode(CCardPropSub* tile);
    void pickMaterial(CCardPropSub* tile);
    void unpick(CCardPropSub* tile);
    void handBack();
    void showBox(const std::string& text, int kind, bool withDelegate);
    void setCounter(const std::string& text);
    void guideArrowAt(eng::Node* marker, float dx, float dy);
    bool promotion() const { return m_enterPath == kPromotionPath; }
    bool materials() const { return m_pickMode == kMaterialsMode; }

    eng::Scale9Sprite* m_pScrollNull = nullptr;
    eng::Sprite* m_pTemplate = nullptr;
    eng::Node* m_pArrow[3] = {};
    eng::MenuItem* m_pOK = nullptr;
    eng::MenuItem* m_pBack = nullptr;
    eng::Scale9Sprite* m_pPageNull = nullptr;
    eng::LabelTTF* m_pSelectLabel = nullptr;
    eng::Sprite* m_pSelectFrame = nullptr;
    eng::LabelTTF* m_pSelectNum = nullptr;
    eng::LabelTTF* m_pHoldLabel = nullptr;
    eng::Sprite* m_pHoldFrame = nullptr;
    eng::LabelTTF* m_pHold = nullptr;
    eng::Sprite* m_pLeftArrow = nullptr;
    eng::Sprite* m_pRightArrow = nullptr;
    eng::LabelTTF* m_pHaveno = nullptr;

    int m_enterPath = 0;
    int m_pickMode = 0;
    int m_maxPicks = 0;
    std::string m_devKey;
    bool m_hasDevKey = false;
    std::vector<std::string> m_chosen;
    std::vector<std::string> m_excluded;
    eng::Array* m_raw = nullptr;
    size_t m_ownCount = 0;
    size_t m_ownInRaw = 0;
    int m_targetQuality = 0;
    bool m_hasTarget = false;
    int m_picked = 0;
    int m_pickedOwn = 0;
    std::vector<sPlayerCard> m_playerCards;
    std::vector<eng::Dictionary*> m_ownPlayers;
    std::vector<sExpCard> m_expCards;
    std::vector<sPlayerCard> m_unusableCards;
    std::vector<eng::Dictionary*> m_unusableOwn;
    std::vector<eng::Dictionary*> m_pickedOwnList;
    std::vector<sPlayerCard> m_pickedCards;
    std::vector<sExpCard> m_pickedExp;
    std::vector<std::vector<std::string>> m_pages;
    int m_page = 0;
    int m_pageCount = 0;
    eng::Array* m_tiles = nullptr;
    eng::Point m_touchStart;
    bool m_tap = false;
    bool m_rosterAsked = false;
    bool m_cardsAsked = false;
    // The own players just arrived: the card list that follows adds to them.
    bool m_keepRaw = false;
    bool m_handedBack = false;
    eng::ScrollView* m_pScroll = nullptr;
    eng::Layer* m_pContainer = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CBeSwallowedPageLoader, CBeSwallowedPage, eng::LayerLoader);
