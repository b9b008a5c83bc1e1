#pragma once
// Team creation: the scene an account without a club on the chosen server goes through. The
// player picks one of 53 badges on a horizontal strip (drag, or tap a badge), keeps, types or
// draws a random club name ("gun") and creates the club ("cq"); the server answers with the
// same profile as entering the game, and the main city follows.
#include "EditBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>

class SelectPlayerStarSystem : public ScreenLayer,
                               public eng::EditBoxDelegate,
                               public MySocketDelegate,
                               public CScrollView_CallBack {
public:
    static constexpr const char* kLayoutFile = "SelectPlayerStarSystem.ccbi";
    static constexpr const char* kEffectSheet = "huoqiu1.plist";
    static constexpr const char* kTeamSheet = "team.plist";
    static constexpr const char* kFrameName = "badge_badge_bg1.png";
    static constexpr const char* kHighlightName = "badge_badge_bg.png";
    static constexpr const char* kNameBoxPicture = "badge_Input-box.png";
    static constexpr int kBadges = 53;
    static constexpr int kNameBoxTag = 1000;
    static constexpr int kNameMaxChars = 12;
    // The badge spacing and the lit window assume a frame picture 287 units wide.
    static constexpr double kBadgeSpacing = 258.3;
    static constexpr float kLitLeft = 351, kLitRight = 609;
    static constexpr float kTapSlop = 10;
    static constexpr float kTapMoveSeconds = 0.4f;
    static constexpr float kSnapSpeed = 600;  // units per second

    static SelectPlayerStarSystem* create();
    // A new scene holding the screen read from its layout, fitted to the window.
    static eng::Scene* ShowSelectPlayerStarSystem();
    SelectPlayerStarSystem();
    ~SelectPlayerStarSystem() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void CScrollView_MoveEnd() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    void MakeANameAction(eng::Ref* sender);
    void EnterTheGameAction(eng::Ref* sender);
    // "gun": a random club name from the server.
    void suijiName();
    // "cq": create the club with the name and badge shown.
    void LoginAction();
    void ResolveTheSocketAction(float dt);
    // Lights the badge whose centre is in the lit window and chooses it.
    void setLightBright(float dt);
    // Snaps the strip to a badge after a drag.
    void adjust();
    // The hit rectangle of a frame sprite, around its anchor point.
    static eng::Rect AtlasRect(eng::Sprite* frame);

    // What the screen holds, for the tests that look at it.
    const std::string& clubName() const { return m_clubName; }
    const std::string& badgePicture() const { return m_badgePicture; }
    eng::ScrollView* strip() const { return m_pStrip; }
    eng::Sprite* frameSprite(int badge) const;
    eng::Sprite* highlightSprite(int badge) const;
    // The badge centre's x on the strip (badge 1 to 53).
    float badgeX(int badge) const;
    ReplyHandler& replies() { return m_reply; }

protected:
    void onLayoutLoaded() override;

private:
    void buildNameBox();
    void buildStrip();
    void enterGame(eng::Dictionary* profile);
    void takeRandomName(eng::Dictionary* p);

    eng::ScrollView* m_pStrip = nullptr;
    eng::Sprite* m_pInputTeamNameSprite = nullptr;
    eng::LayerColor* m_pScrollLayer = nullptr;
    eng::Array* m_frames = nullptr;
    eng::Array* m_highlights = nullptr;
    std::string m_clubName;
    std::string m_badgePicture = "team_1.png";
    eng::Sprite* m_pHuoqiuSprite = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    eng::Point m_touchStart;
};

ENG_LAYOUT_LOADER(SelectPlayerStarSystemLoader, SelectPlayerStarSystem, eng::LayerLoader);
