#pragma once
// The club's equipment bag: its pieces as cards in a two-column scrolling list under six tabs
// (all, and the five body slots). As the general bag (mode 3) each card sells and
// strengthens; as one player's slot picker (mode 1) the slot's tab is fixed and each card
// puts its piece on that player. The list comes from "uit"; a sale is "seui".
#include "Containers.h"
#include "Equipment/EquipmentFlow.h"
#include "Label.h"
#include "Layer.h"
#include "MenuItem.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class CEquipmentSystemSubLayer;

class CEquipmentSystemLayer : public ScreenLayer,
                              public CEquipmentSystemSubLayerDelegate,
                              public CStrenghenPageDelegate,
                              public CEquipmentSellConfigLayerDelegate {
public:
    static constexpr const char* kLayoutFile = "equipment/EquipmentSystemLayer.ccbi";
    static constexpr const char* kSheet = "equipment/equip.plist";
    static constexpr int kMessageZ = 10;
    static constexpr int kStrengthenZ = 3;
    static constexpr float kFirstLoadSeconds = 0.1f;
    static constexpr float kReplySeconds = 0.1f;
    static constexpr float kRefetchSeconds = 1.0f;
    // A touch that moves further than this in x or y is no tap.
    static constexpr float kTapSlop = 10;
    // Keys longer than this are cut.
    static constexpr size_t kMaxPlayerKey = 99;
    // The list keeps at most this many entries from a reply.
    static constexpr unsigned kMaxEntries = 500;

    static CEquipmentSystemLayer* create();
    static CEquipmentSystemLayer* ShowEquipmentSystemLayer();
    CEquipmentSystemLayer();
    ~CEquipmentSystemLayer() override;

    // General bag (3, -1, ""), slot picker (1, slot 0-4, the player's key).
    void initInfo(int mode, int tabIndex, const std::string& playerKey);
    void setCallDelegete() { m_notifyOnClose = true; }

    void onAllEquipButtonCliked(eng::Ref* sender);
    void onButton1Cliked(eng::Ref* sender) { onSlotTab(0); }
    void onButton2Cliked(eng::Ref* sender) { onSlotTab(1); }
    void onButton3Cliked(eng::Ref* sender) { onSlotTab(2); }
    void onButton4Cliked(eng::Ref* sender) { onSlotTab(3); }
    void onButton5Cliked(eng::Ref* sender) { onSlotTab(4); }
    void onBackCliked(eng::Ref* sender) { closeScreen(); }
    void closeScreen() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // The cards.
    void callStrenghtenPage(eng::Dictionary* entry) override;
    void callMessageBox(const std::string& text) override;
    void callPutOnFinished(const std::string& pieceId, const std::string& playerKey) override;
    void callEquipmentSellConfigPage(eng::Dictionary* saleInfo) override;
    // The strengthening page.
    void callUpdateEquipmentPage() override;
    void callNoUpdateEquipmentPage() override {}
    // The sell dialog.
    void callSellOK(const std::string& pieceId) override;

    int mode() const { return m_mode; }
    int tabIndex() const { return m_tabIndex; }
    const std::string& playerKey() const { return m_playerKey; }
    const std::vector<CEquipmentSystemSubLayer*>& cards() const { return m_cards; }
    eng::Node* listContainer() const { return m_container; }
    const ScreenReplyUi& replyUi() const { return m_ui; }
    bool notifiesOnClose() const { return m_notifyOnClose; }

    // Not owned.
    CEquipmentSystemLayerDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;
    // The strengthening page over the bag takes the back key itself.
    bool backKeyAllowed() override { return !hasBackKeyPageOver(); }

private:
    // The busy flags fall whenever an exchange ends, with a reply or without.
    class Ui : public ScreenReplyUi {
    public:
        Ui(CEquipmentSystemLayer* page) : ScreenReplyUi(page, kMessageZ), m_page(page) {}
        void stopBusy() override;

    private:
        CEquipmentSystemLayer* m_page;
    };

    void onSlotTab(int index);
    void resetTabs();
    void drawList();
    void showTab(bool withSound);
    void sendList(float interval);
    void onList(eng::Dictionary* element);
    void onSold(eng::Dictionary* p);
    bool inListArea(const eng::Point& at) const;
    CEquipmentSystemSubLayer* cardAt(const eng::Point& at) const;
    void allButtonsNormal();

    Ui m_ui;
    ReplyHandler m_reply;
    int m_mode = 0;
    int m_tabIndex = -1;
    std::string m_tabKey = "all";
    std::string m_playerKey;
    bool m_notifyOnClose = false;
    bool m_listBusy = false, m_saleBusy = false;
    eng::Array* m_list = nullptr;
    std::vector<CEquipmentSystemSubLayer*> m_cards;
    eng::Point m_touchStart;
    bool m_tapValid = false;
    eng::Layer* m_container = nullptr;
    eng::ScrollView* m_scrollView = nullptr;

    eng::LabelTTF* m_pHaveNo = nullptr;
    eng::MenuItem* m_pAllButton = nullptr;
    eng::Sprite* m_pAllWhite = nullptr;
    std::array<eng::MenuItem*, 5> m_tabButtons{};
    std::array<eng::Sprite*, 5> m_tabWhites{}, m_iconsWhite{}, m_iconsBlack{};
    eng::Sprite *m_pUnit = nullptr, *m_pCover = nullptr, *m_pLeftArrow = nullptr, *m_pRightArrow = nullptr;
    eng::Node* m_pListArea = nullptr;
};

ENG_LAYOUT_LOADER(CEquipmentSystemLayerLoader, CEquipmentSystemLayer, eng::LayerLoader);
