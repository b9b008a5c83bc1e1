/*
 * Declares a screen that is also its own listener: picker choices, socket replies, tutorial
 * progress and message box closings come back through overridden callbacks, not as return values.
 * What one callback leaves for a later one therefore sits in members: the target, the chosen keys,
 * the preview figures and the progress of the animation and the tutorial. The data runs from
 * initInfo, which names the target, through the chosen materials to the preview, the request and
 * the replay. Slot arrays are sized by kSlots, so a slot index has to stay between 0 and kSlots -
 * 1.
 */
#pragma once
// The level-up page: one roster player (the target) is fed up to six materials (bench
// players, player cards, coach cards) chosen in the card picker or by the server ("scbr");
// the page previews the experience, level, bar, silver and power, sends the feed ("udbb")
// and replays it: the materials dissolve into the target, who climbs level by level. It
// also carries tutorial step 5, which ends by reporting step 6 ("nwm").
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Label.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPageDelegate.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentRules.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ProgressTimer.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "RequestEnvelope.h"
#include <array>
#include <string>
#include <vector>

// The four delegate bases are separate subobjects, so a delegate pointer to this page need not
// hold the same address as the page itself. Convert between them with typed casts, not through
// void*.
class CPlayerUpgrade : public ScreenLayer,
                       public MySocketDelegate,
                       public CBeSwallowedPageDelegate,
                       public BeginnerGuideSystemDelegate,
                       public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/upgradeprestige/upgradeNew.ccbi";
    static constexpr const char* kEffectFile = "upgradeBtEf.ccbi";
    static constexpr int kSlots = development::kMaxMaterials;
    static constexpr int kBoxZ = 10;
    static constexpr int kEffectTag = 38;
    // A slot's light is found by adding its index: slot 0 has tag 100 and slot 5 has 105. A
    // seventh slot would get 106, which is kLevelLightTag, so raising kSlots means moving the tags
    // above this range too.
    static constexpr int kLightTag = 100;       // 100-105 the slots' lights
    static constexpr int kLevelLightTag = 106;
    static constexpr int kBigHeadTag = 110;
    static constexpr int kBarTag = 1003;
    static constexpr int kPlayerPickerZ = 5;
    static constexpr int kMaterialPickerZ = 10;

    static CPlayerUpgrade* create();
    static CPlayerUpgrade* ShowPlayerUpgradePage();
    CPlayerUpgrade();
    ~CPlayerUpgrade() override;

    // The roster player to develop.
    void initInfo(eng::Dictionary* player);
    // This mark and the line-up one below are independent and can only be switched on here;
    // calling one setter does not clear the other.
    void setPlayerPageUseDelegate() { m_playerPageMark = true; }
    void setLineUpPageUseDelegate() { m_lineupMark = true; }
    // The three lists share the same kSlots places, so it is their sum that must fit: 2 players, 3
    // player cards and 1 more card make 6 and leave no slot free. The lists arrive as non-const
    // references, so a change made here is seen by the caller.
    void callSendSecltList(std::vector<eng::Dictionary*>& players, std::vector<sPlayerCard>& playerCards,
                           std::vector<sExpCard>& expCards) override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // The back button and the back key: the opener told, then the page goes.
    void closeScreen() override;

    // The layout's buttons.
    void OnSelectUpdatePlayerCliked(eng::Ref* sender);
    void OnFilterBeSwallowedPlayerCliked(eng::Ref* sender);
    void OnPlayerUpgradeCliked(eng::Ref* sender);
    void OnBackCliked(eng::Ref* sender);
    void OnBigHeadButtonCliked();
    void OnSmallHeadButtonCliked();

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void afterBeginnerGuideSystemFinish() override;
    void afterFinishMessageBox() override;

    // The opener; not owned, may be null.
    CPlayerUpgradeDelegate* m_pDelegate = nullptr;

    // For tests.
    const std::string& targetKey() const { return m_targetKey; }
    // Returned by reference, like the target key and the preview: it follows later changes and
    // dies with the page, so copy it to compare before and after.
    const std::vector<std::string>& chosenKeys() const { return m_chosen; }
    bool headsTappable() const { return m_headsTappable; }
    const development::LevelUpPreview& preview() const { return m_preview; }
    int currentLevel() const { return m_level; }
    long long currentPower() const { return m_power; }

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void showTarget(eng::Dictionary* player, bool fromOpener);
    void cleanBigPicInfo();
    void cleanSmallPicInfo();
    void addMaterial(int slot, const std::string& key, eng::Node* head, long long experience);
    void runPreview(bool choiceEmpty);
    void openPicker(int mode);
    // A const method cannot hand out a plain bool* to its own member without a cast, so expect a
    // flag kept outside this object. Writing through the pointer changes it for everyone who reads
    // it.
    bool* pickerDepthFlag() const;
    void sendFeed();
    void onFed(eng::Dictionary* p);
    void onSuggestion(eng::Dictionary* element);
    void restoreTaps();
    void sendRequest(const GameRequest& request);
    // The animation's steps.
    void smallHeadBlueAnimate();
    // This step and setPlayerLVchange take an elapsed time, the form of a scheduled callback that
    // may run many times. Progress between two runs has to be kept in members, since locals are
    // lost.
    void headfadeout(float dt);
    void flyto();
    void bigHeadUpgradeAnimate();
    void setPlayerLVchange(float dt);
    void hadeUpgradeAnimate();
    void restart();
    // Tutorial.
    void showPanel(const std::string& text, int index);
    void removeTutorialOverlay();
    bool inTutorial() const;
    void setRatingLabel(int i, bool gain, const std::string& text);
    eng::LabelTTF* ratingLabel(int i, bool gain) const;

    // The node pointers start null and can be used only once the layout's nodes have been bound or
    // the node has been created.
    eng::Sprite* m_pBigHead = nullptr;
    eng::Sprite* m_pSlot[kSlots] = {};
    eng::Sprite* m_pPlus[kSlots] = {};
    eng::MenuItem* m_pSelectUpdate = nullptr;
    eng::MenuItem* m_pFilter = nullptr;
    eng::MenuItem* m_pUpdate = nullptr;
    eng::MenuItem* m_pBack = nullptr;
    eng::LabelTTF* m_pLevel1 = nullptr;
    eng::LabelTTF* m_pLevel2 = nullptr;
    eng::LabelTTF* m_pExperience = nullptr;
    eng::LabelTTF* m_pSilver = nullptr;
    eng::LabelTTF* m_pBalance = nullptr;
    // The first index is the rating, 0 to 7, and the second separates the rating from its gain.
    // The 8 is repeated in m_growth, so change both together.
    eng::LabelTTF* m_pRating[8][2] = {};
    eng::LabelTTF* m_pLevelLabel = nullptr;
    eng::Sprite* m_pPowerLabel = nullptr;
    eng::Scale9Sprite* m_pPowerAt = nullptr;
    eng::Scale9Sprite* m_pGainAt = nullptr;
    eng::Sprite* m_pGreenPlus = nullptr;
    eng::Sprite* m_pBadge = nullptr;
    eng::Sprite* m_pBloodFrame = nullptr;
    eng::Sprite* m_pBlood = nullptr;
    eng::Sprite* m_pAddBlood = nullptr;
    eng::Sprite* m_pSelectHint = nullptr;
    eng::Sprite* m_pArrow[3] = {};
    eng::ProgressTimer* m_pBar = nullptr;

    // The target is held both as a key and as a dictionary pointer; set or clear the two together,
    // or they will describe different players.
    std::string m_targetKey;
    eng::Dictionary* m_target = nullptr;
    // Grows and shrinks with the choice, unlike the fixed arrays beside it, so its size says how
    // many keys there are while theirs is kSlots even when nothing is chosen.
    std::vector<std::string> m_chosen;
    std::array<std::string, kSlots> m_bk, m_pk;
    int m_pickerMode = 0;
    bool m_playerPageMark = false;
    bool m_lineupMark = false;
    bool m_headsTappable = true;
    bool m_targetChosen = false;
    bool m_panelShown = false;
    // Starts at -1 so that index 0 still counts as a change the first time.
    int m_tutorialIndex = -1;
    int m_tutorialTaps = 0;
    int m_fade = 0;
    int m_step = 0;
    bool m_feedOut = false;
    bool m_filterOut = false;

    // The level-up state.
    int m_stars = 0;
    std::string m_position;
    int m_level = 0;
    // Experience, power and gain are 64-bit while levels are int. Passing one of these totals
    // through an int would spoil values above 2147483647.
    long long m_experience = 0;
    long long m_power = 0;
    std::array<int, 8> m_growth{};
    long long m_gain = 0;
    int m_rosterMaterials = 0;
    int m_cardMaterials = 0;
    int m_targetLevel = 0;
    development::LevelUpPreview m_preview;
    float m_levelsGained = 0;
    eng::Size m_bloodSize, m_addSize;
    eng::Rect m_bloodRect, m_addRect;
    eng::Color3B m_silverColour;

    eng::Node* m_pOverlay = nullptr;
    eng::LayoutReader* m_pPanelReader = nullptr;
    eng::Node* m_pPanel = nullptr;
    ScreenReplyUi m_ui;
    // Members are destroyed in reverse order, so this goes before m_ui and may refer to it until
    // its own end. Swapping the two declarations would reverse that.
    ReplyHandler m_reply;
};

// Ties the class to the layout reader through a loader type, and stays below the class because it
// names it.
ENG_LAYOUT_LOADER(CPlayerUpgradeLayerLoader, CPlayerUpgrade, eng::LayerLoader);
