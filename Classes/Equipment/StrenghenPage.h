#pragma once
// Raises one piece's strengthening level a step at a time ("stu"), for silver or, lucky, for
// gold: the piece, the next step's prices, the balances and up to six bonus rows; a success
// brings the new balances and combat power and drops the success banner into place.
#include "Containers.h"
#include "Label.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MenuItem.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <array>
#include <string>

class CStrenghenPage : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "equipment/strengthenPage.ccbi";
    static constexpr const char* kSheet = "zb.plist";
    static constexpr int kMessageZ = 9;
    static constexpr int kPageZ = 9;
    static constexpr float kBannerSeconds = 0.5f;

    static CStrenghenPage* create();
    static CStrenghenPage* ShowStrenghenPage();
    CStrenghenPage();
    ~CStrenghenPage() override;

    // Fills the page from a list entry; opened from the bag, the change button is off.
    void initInfo(eng::Dictionary* entry, bool fromBag);
    void close() { removeScreen(); }

    void onBackCliked(eng::Ref* sender);
    void onChargeButtonCliked(eng::Ref* sender);
    void onNormalStrenghenButtonCliked(eng::Ref* sender);
    void onLucklyStrenghenButtonCliked(eng::Ref* sender);
    void onChangeEquipmentButtonCliked(eng::Ref* sender);
    void onBlackMarkEquipmentButtonCliked(eng::Ref* sender);

    void closeScreen() override { onBackCliked(nullptr); }

    int level() const { return m_level; }
    bool changed() const { return m_changed; }
    const ScreenReplyUi& replyUi() const { return m_ui; }

    // Not owned.
    CStrenghenPageDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    // The page's busy flag falls whenever its exchange ends, with a reply or without.
    class Ui : public ScreenReplyUi {
    public:
        Ui(CStrenghenPage* page) : ScreenReplyUi(page, kMessageZ), m_page(page) {}
        void stopBusy() override;

    private:
        CStrenghenPage* m_page;
    };

    void strengthen(bool lucky);
    void showCosts();
    void showBonusRows(const std::string& bonusName, const std::vector<std::string>& pieces);
    void onStrengthened(eng::Dictionary* p);
    void openOver(const char* pageName);

    Ui m_ui;
    ReplyHandler m_reply;
    eng::Dictionary* m_entry = nullptr;
    std::string m_itemKey, m_pieceId, m_type;
    int m_level = 0, m_nextLevel = 1, m_silverCost = 0, m_goldCost = 0, m_power = 0;
    bool m_changed = false, m_busy = false;

    eng::MenuItem* m_pChange = nullptr;
    eng::LabelTTF *m_pGold = nullptr, *m_pSilver = nullptr, *m_pBeginName = nullptr, *m_pAfterName = nullptr,
                  *m_pLeft1 = nullptr, *m_pRight1 = nullptr, *m_pLevelLabel = nullptr, *m_pPowerLabel = nullptr,
                  *m_pSilverCostLabel = nullptr, *m_pGoldCostLabel = nullptr;
    eng::Sprite *m_pSuccess = nullptr, *m_pBanner = nullptr, *m_pInfoBackground = nullptr;
    eng::Node *m_pPlace1 = nullptr, *m_pPlace2 = nullptr, *m_pEquipSprite = nullptr;
    std::array<eng::Sprite*, 6> m_rowBackgrounds{};
    std::array<eng::LabelTTF*, 6> m_rowNames{}, m_rowValues{};
};

ENG_LAYOUT_LOADER(CStrenghenPageLoader, CStrenghenPage, eng::LayerLoader);
