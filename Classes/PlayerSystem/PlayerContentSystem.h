#pragma once
// The draw result view: the cards the card lottery has just drawn, one large card at a time
// from the game database, paged with two arrows, with three ways out (back, draw once, draw
// ten) that close the view and then tell the lottery. At the guide's step after the first
// scout its back button waits for the player's first touch.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "GuideKit.h"
#include "Label.h"
#include "MenuItem.h"
#include "PlayerSystem/PlayerContentFlow.h"
#include "ScreenLayer.h"
#include "Sprite.h"

class PlayerContentSystem : public ScreenLayer, public BeginnerGuideSystemDelegate {
public:
    static constexpr const char* kLayoutFile = "PlayerContentSystem.ccbi";
    static constexpr int kLastIndex = 9;  // paging assumes a ten-card draw

    static PlayerContentSystem* create();
    static PlayerContentSystem* ShowPlayerContentSystem();
    PlayerContentSystem();
    ~PlayerContentSystem() override;

    // A copy of the drawn cards (each {"pk"}); shows the first.
    void PlayerContentSystemInit(eng::Array* cards);

    void backMenuAction(eng::Ref* sender);
    void rightMenuAction(eng::Ref* sender);
    void leftMenuAction(eng::Ref* sender);
    void oneTimeMenuAction(eng::Ref* sender);
    void tenTimeMenuAction(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // The back key from the guide's last panel on acts as the back button.
    void closeScreen() override { backMenuAction(nullptr); }
    void afterBeginnerGuideSystemFinish() override;

    int shownIndex() const { return m_index; }
    // The details of the card shown, shared by every view.
    static eng::Dictionary* details();

    PlayerContentSystemDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    enum class Exit { Back, DrawOne, DrawTen };
    void leave(Exit how);
    void showCard(std::size_t index);
    void setContentNodeData();
    void touchGuideAction();

    eng::Array* m_cards = nullptr;
    int m_index = 0;
    guide::PanelThenArrow m_guide;

    eng::Sprite* m_backGround = nullptr;
    eng::Sprite* m_avatar = nullptr;
    eng::Sprite* m_badge = nullptr;
    eng::Sprite* m_starFrame = nullptr;
    eng::Sprite* m_stars[5] = {};
    eng::LabelTTF* m_name = nullptr;
    eng::LabelTTF* m_stats[10] = {};
    eng::LabelTTF* m_position = nullptr;
    eng::LabelTTF* m_level = nullptr;
    eng::MenuItem* m_back = nullptr;
    eng::MenuItem* m_left = nullptr;
    eng::MenuItem* m_right = nullptr;
    eng::MenuItem* m_oneTime = nullptr;
    eng::MenuItem* m_tenTime = nullptr;
    eng::Sprite* m_guideSprite = nullptr;
};

ENG_LAYOUT_LOADER(PlayerContentSystemLoader, PlayerContentSystem, eng::LayerLoader);
