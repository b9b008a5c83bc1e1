#pragma once
// The card lottery: random player cards for gold, or the free draw of the day. One draw
// request ("pdw"); the ten card backs are dealt across the table in pairs, the drawn card or
// cards filled from the game database and turned over, then the draw result view opens on
// top. At the guide's first scout only the one-card button is offered, for free.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "GuideKit.h"
#include "Label.h"
#include "LuckyDrawSystem/LuckyDrawFlow.h"
#include "LuckyDrawSystem/LuckyDrawRules.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "PlayerSystem/PlayerContentFlow.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <string>

class LuckyMallSystem : public ScreenLayer,
                        public MySocketDelegate,
                        public PlayerContentSystemDelegate,
                        public BeginnerGuideSystemDelegate,
                        public OverflowPlayerSystemDelegate {
public:
    static constexpr const char* kLayoutFile = "LuckyMallSystem.ccbi";
    static constexpr const char* kSheet = "Luckydraw1.plist";
    static constexpr int kOverlayZ = 9;

    static LuckyMallSystem* create();
    static LuckyMallSystem* ShowLuckyMallSystem();
    LuckyMallSystem();
    ~LuckyMallSystem() override;

    void setLayerBack(int back) { m_layerBack = back; }
    int layerBack() const { return m_layerBack; }

    void chujiMenuAction(eng::Ref* sender);
    void zhongjiMenuAction(eng::Ref* sender);
    void DrawOneMenuAction(eng::Ref* sender);
    void DrawTenMenuAction(eng::Ref* sender);
    void BackMenuAction(eng::Ref* sender);

    // The close button and the back key: at the guide's step after the first scout the
    // delegate hears of it, after the page has gone.
    void closeScreen() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    void afterBeginnerGuideSystemFinish() override;
    void callSocketFinished(eng::Array* lines) override { m_reply.callSocketFinished(lines); }
    void callSocketNoReply() override { m_reply.callSocketNoReply(); }
    void afterPlayerContentSystemFinish() override;
    void DrawOneTimeDelegate() override;
    void DrawTenTimeDelegate() override;
    void addPlayerUpgradeSystem() override;
    void addPlayerPromoteStepSystem() override;

    // The drawn cards of the last success, each {"pk"}.
    eng::Array* drawnCards() const { return m_drawn; }
    int chosenSlot() const { return m_chosenSlot; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    // The rows of the last card query, shared by every lottery.
    static eng::Array* rowList();

    LuckyMallSystemDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    class Ui : public ScreenReplyUi {
    public:
        explicit Ui(LuckyMallSystem* page) : ScreenReplyUi(page, kOverlayZ), m_page(page) {}
        // The notices and a lost exchange end the draw like a failure.
        void showMessage(const std::string& text) override {
            ScreenReplyUi::showMessage(text);
            m_page->drawEnded();
        }

    private:
        LuckyMallSystem* m_page;
    };

    // The paid draws: refused with a box when the gold is short, else drawn and the gold lowered.
    bool payAndDraw(const lottery::DrawKind& kind);
    void LuckyDrawActionWithCardNum(const char* ty);
    void onDrawn(eng::Dictionary* p, eng::Dictionary* element);
    void onDrawFailed(int number);
    void onTutorialStep(eng::Dictionary* p);
    // Back to idle after a failure or a notice: the lower bar again, the balance as it was.
    void drawEnded();
    void LuckyMallAfterActionInitOrUpdate();
    void changePlayerSprite(int slot, eng::Dictionary* card);
    void setStarSpriteNum(int slot, int shown);
    void deal();
    void ShowThePlayerAction();
    void LuckyRandomAction();
    void addPlayerContentLayer();
    void touchGuideAction();
    void showBox(const std::string& text);
    void cutPortrait(eng::Sprite* portrait, const std::string& frame);

    Ui m_ui{this};
    ReplyHandler m_reply;
    eng::Array* m_drawn = nullptr;
    float m_homeX[lottery::kSlots] = {};
    float m_homeY = 0;
    int m_chosenSlot = 0;
    int m_layerBack = 0;
    bool m_freeDrawInFlight = false;
    std::string m_goldBeforeDraw;  // given back when the draw fails
    bool m_drawPaid = false;
    guide::PanelThenArrow m_guide;
    eng::Action* m_blink = nullptr;

    eng::Node* m_downLayer = nullptr;
    eng::Sprite* m_luckGirl = nullptr;
    eng::MenuItem* m_chuji = nullptr;
    eng::MenuItem* m_zhongji = nullptr;
    eng::MenuItem* m_drawOne = nullptr;
    eng::MenuItem* m_drawTen = nullptr;
    eng::MenuItem* m_back = nullptr;
    eng::Sprite* m_cardBack[lottery::kSlots] = {};
    eng::Sprite* m_cardFrame[lottery::kSlots] = {};
    eng::Sprite* m_portrait[lottery::kSlots] = {};
    eng::Sprite* m_inner[lottery::kSlots] = {};
    eng::Sprite* m_badge[lottery::kSlots] = {};
    eng::Sprite* m_stars[lottery::kSlots][5] = {};
    eng::Sprite* m_starSprite = nullptr;
    eng::LabelTTF* m_gold = nullptr;
    eng::Sprite* m_guideSprite1 = nullptr;
    eng::Sprite* m_guideSprite2 = nullptr;
    eng::Sprite* m_ground = nullptr;
};

ENG_LAYOUT_LOADER(LuckyMallSystemLoader, LuckyMallSystem, eng::LayerLoader);
