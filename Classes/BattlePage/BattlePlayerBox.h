#pragma once
// One player on the court of the match replay: the animated body, the name on a plate
// coloured by the player's grade, and the ring under the ball holder. The replay page makes
// ten (0-4 home, 5-9 away), moves them and tells each which action to play; every action's
// frames come from the game database's "Dongzuo" rows ("Blue_" in front for the away side).
#include "Label.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

class CBattlePlayerBox : public eng::Layer, public eng::LayoutMemberAssigner {
public:
    static constexpr const char* kLayout = "BattlePage/AwayPlayerBox.ccbi";
    static constexpr const char* kAuraSheet = "BattlePage/aura.plist";
    static constexpr int kAnimationTag = 122;
    static constexpr int kRingTag = 108;
    static constexpr float kFrameDelay = 1.0f / 24.0f;
    // Follow-up kinds after a timed animation.
    enum NextAnimate { kNone = 0, kStand = 1, kDefend = 2, kDribble = 3, kHoldBall = 4 };

    static CBattlePlayerBox* create();
    static CBattlePlayerBox* ShowPlayerPage();
    ~CBattlePlayerBox() override;

    void onEnter() override;
    bool onAssignMember(eng::Ref* target, const char* memberName, eng::Node* node) override;

    void initInfo(const eng::String* name, const eng::String* quality);
    void setPlayerNumber(const eng::String* number);
    void setPlayerColor(const eng::Color3B& colour);
    void runBrightRing();
    void showBrightShadow();
    void hadeBrightShadow();
    void playerTurnRight();
    void playerTurnLeft();
    bool isDirectionRight() const;
    void setPlayerScale(float scale);
    float getPlayerScale() const;
    eng::Size getPlayerSize() const;
    std::string getPlayerCName() const { return m_playerCName; }
    int getPlayerGift() const { return m_playerGift; }
    bool IsPlayerRunning() const { return m_isRunning; }

    void runMyAnimate(const std::string& action, bool loop, float duration, int nextAnimate);
    void run(const std::string& action, float duration, int nextAnimate, float frameDelay);
    void runWithBall(const std::string& action, float duration, int nextAnimate, float frameDelay);
    void runMyNextAnimate(float dt);
    void hadePlayerShadow(float dt);
    void stopAnimate(float dt);

    // The frames of an action from "Dongzuo", each `repeat` times, those the cache lacks left
    // out; also the replay page's own animations read through here.
    static std::vector<eng::SpriteFrame*> actionFrames(const std::string& action, int repeat = 1);

    int playerNumber() const { return m_playerNumber; }
    int nextAnimate() const { return m_nextAnimate; }
    eng::Sprite* body() const { return player; }
    eng::Sprite* plate() const { return nameframe; }
    eng::LabelTTF* nameLabel() const { return playername; }
    eng::Sprite* ring() const { return shadowBright; }
    // The action the body plays now ("" before the first).
    const std::string& currentAction() const { return m_currentAction; }

private:
    void startLoop(const std::string& action, int repeat, float delay);
    void scheduleFollowUp(float duration);

    eng::Sprite* player = nullptr;
    eng::LabelTTF* playername = nullptr;
    eng::Sprite* nameframe = nullptr;
    eng::Sprite* shadowBright = nullptr;
    eng::Sprite* shadowDark = nullptr;
    eng::Size m_playerSize;
    int m_nextAnimate = 0;
    int m_playerNumber = -1;
    bool m_isRunning = false;
    std::string m_playerCName;
    int m_playerGift = 0;
    std::string m_currentAction;
};

ENG_LAYOUT_LOADER(CBattlePlayerBoxLoader, CBattlePlayerBox, eng::LayerLoader);
