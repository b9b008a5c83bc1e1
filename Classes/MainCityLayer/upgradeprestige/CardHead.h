#pragma once
// The card portrait: the small picture of one card that every screen showing a player or a
// coach card puts on itself (picture, colour ring, star frame and stars, level, the line
// under the picture, an optional grade badge, a stamina bar in matches). Read from one of
// three layouts (small, big, ladder), filled once right after loading, then added by its
// user. No touches, no requests.
#include "Label.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MySocket.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CCardHead : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kSmallLayout = "MainCityLayer/upgradeprestige/CardHead.ccbi";
    static constexpr const char* kBigLayout = "MainCityLayer/upgradeprestige/CardHeadBig.ccbi";
    static constexpr const char* kLadderLayout = "MainCityLayer/upgradeprestige/CardHeadTianTi.ccbi";
    static constexpr const char* kGradeBackground = "public_position_bg_new.png";
    static constexpr int kStars = 5;

    static CCardHead* create();
    // Small (clears the class-wide size flag), big (sets it), ladder (leaves it).
    static CCardHead* ShowHeadPage();
    static CCardHead* ShowHeadPageBig();
    static CCardHead* ShowHeadTianTiPage();
    CCardHead();

    // Takes the stamina bar's full size, then enters as a layer does.
    void onEnter() override;
    // A portrait takes no touches.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Fills; exactly one per portrait.
    void initPlayerInfo(eng::Dictionary* player, bool showGrade);
    void initPlayerCardInfo(const sPlayerCard& card, bool showGrade);
    void initExpCardInfo(const sExpCard& card);
    void initTianTiHead(const std::string& image, int quality, int stars);
    void initRewardCardHead(const std::string& key);
    void initBattleHead(const std::string& text, bool hideStamina);

    void setLV(const char* text);
    void hadeBlood();
    void setBloodValue(float percent);
    void setPromoteStar();
    void setCardHeadOpacity(int opacity);

    int starCount() const { return m_starCount; }
    eng::Size fullBloodSize() const { return m_fullBlood; }
    // The grade badge added by the last fill with the grade shown, or null.
    eng::Sprite* gradeBadge() const { return m_pGradeBadge; }
    static bool isBig() { return m_isBig; }

private:
    // The portrait's own colour rule: a quality of 0 counts as the lowest band too.
    static int ringColour(int quality);
    void hideAllStars();
    void showStars(int n);
    void hideBadgeAndStamina();
    void showGrade(int quality);
    static void showFrame(eng::Sprite* sprite, const std::string& frame);
    // A column of one row, with the key bound: the single-value lookup.
    static std::string lookup(const char* table, const char* column, const std::string& key, const char* keyColumn = "key");

    static bool m_isBig;
    eng::Sprite* m_pHead = nullptr;
    eng::Sprite* m_pFoguang = nullptr;
    eng::Sprite* m_pButtomFrame = nullptr;
    eng::LabelTTF* m_pWeizhi = nullptr;
    eng::Sprite* m_pWeizhiFrame = nullptr;
    eng::LabelTTF* m_pSuggestion = nullptr;
    eng::LabelTTF* m_pLevel = nullptr;
    eng::Sprite* m_pStars[kStars] = {};
    eng::Sprite* m_pBlood = nullptr;
    eng::Sprite* m_pBloodFrame = nullptr;
    eng::Sprite* m_pGradeBadge = nullptr;
    int m_starCount = 0;
    eng::Size m_fullBlood;
};

// A stamina bar drawn `percent` of its full width (100: all of it), its height kept.
void shortenBar(eng::Sprite* bar, const eng::Size& full, float percent);

ENG_LAYOUT_LOADER(CCardHeadLayerLoader, CCardHead, eng::LayerLoader);
