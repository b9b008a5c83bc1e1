/*
 * Declares the page's state and the entry points through which it is driven: layout buttons,
 * touches, socket replies and the picker's answer. Openers call ShowPlayerPromoteStepPage, then
 * initInfo and one of the two marks, and set m_pDelegate if they want to hear of the closing.
 * Material heads use tags 0 and 1, their slot indexes, so the tag constants must stay clear of
 * those.
 */
#pragma once
// The promotion page: one roster player standing on his star cap gets one more star by
// absorbing two materials of his colour band (bench players or player cards), chosen in the
// card picker or by the server ("sxbr"). The page previews the caps, ratings, salary and
// power, sends the promotion ("adbr") and plays the absorb animation.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Label.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPageDelegate.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "RequestEnvelope.h"
#include <array>
#include <string>
#include <vector>

class CPlayerPromoteStep : public ScreenLayer,
                           public MySocketDelegate,
                           public CBeSwallowedPageDelegate,
                           public BeginnerGuideSystemDelegate,
                           public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/upgradeprestige/prestige.ccbi";
    static constexpr const char* kEffectFile = "upgradeBtEf.ccbi";
    // Sizes the slot arrays and both key arrays, and is also the exact number of cards a server
    // pick must contain.
    static constexpr int kSlots = 2;
    static constexpr int kBoxZ = 10;
    static constexpr int kPickerZ = 10;
    static constexpr int kEffectTag = 38;
    static constexpr int kPromotionLightTag = 106;
    static constexpr int kBigHeadLightTag = 107;
    static constexpr int kHeadBeforeTag = 112;
    static constexpr int kHeadAfterTag = 113;
    // First of a run: slot i uses this plus i, so 150 and 151 are both taken.
    static constexpr int kSlotLightTag = 150;

    static CPlayerPromoteStep* create();
    static CPlayerPromoteStep* ShowPlayerPromoteStepPage();
    CPlayerPromoteStep();
    ~CPlayerPromoteStep() override;

    void initInfo(eng::Dictionary* player);
    // The two marks tell closeScreen which callback to make; neither has an effect while
    // m_pDelegate is null.
    void setPlayerPageUseDelegate() { m_playerPageMark = true; }
    void setLineUpPageUseDelegate() { m_lineupMark = true; }
    void callSendSecltList(std::vector<eng::Dictionary*>& players, std::vector<sPlayerCard>& playerCards,
                           std::vector<sExpCard>& expCards) override;

    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void closeScreen() override;

    void selectPromoteStepPlayer(eng::Ref* sender);
    void selectBeSwallowedPlayer(eng::Ref* sender);
    void PlayerPromoteStep(eng::Ref* sender);
    void back(eng::Ref* sender);

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    CPlayerPromoteStepDelegate* m_pDelegate = nullptr;

    // For tests.
    const std::string& targetKey() const { return m_targetKey; }
    const std::vector<std::string>& materials() const { return m_materials; }
    bool touchEnabled() const { return m_touchEnabled; }
    long long powerAfter() const { return m_powerAfter; }

protected:
    void onLayoutLoaded() override;

private:
    void setUpReplies();
    void showAsTarget(eng::Dictionary* player, bool picked);
    void fillFigures(eng::Dictionary* player, bool picked);
    void updateFigures();
    void dropMaterials();
    void openPicker(int mode);
    bool* pickerDepthFlag(int mode) const;
    void onSuggestion(eng::Dictionary* element);
    void onPromoted();
    void restoreTouch();
    void sendRequest(const GameRequest& request);
    void fadeTick(float dt);
    void flyToAfter();
    void resetAfterPromotion();
    // Index i runs from 0 to 7 and is not checked; gain selects the second column.
    eng::LabelTTF* rating(int i, bool gain) const { return m_pRating[i][gain ? 1 : 0]; }

    eng::Sprite* m_pSlot[kSlots] = {};
    eng::Sprite* m_pPlus[kSlots] = {};
    eng::Sprite* m_pBigHead1 = nullptr;
    eng::Sprite* m_pBigHead2 = nullptr;
    eng::MenuItem* m_pFilter = nullptr;
    eng::MenuItem* m_pChoose = nullptr;
    eng::MenuItem* m_pPromote = nullptr;
    eng::MenuItem* m_pBack = nullptr;
    // First index is the rating, second is 0 for the current figure and 1 for its gain.
    eng::LabelTTF* m_pRating[8][2] = {};
    eng::LabelTTF* m_pLevel = nullptr;       // dengji
    eng::LabelTTF* m_pLevel2 = nullptr;      // dengji2
    eng::LabelTTF* m_pCapAfter = nullptr;    // dengjiyellow2
    eng::LabelTTF* m_pSalary = nullptr;      // shenjia1
    eng::LabelTTF* m_pSalaryAfter = nullptr; // shenjia2
    eng::Sprite* m_pBadge1 = nullptr;
    eng::Sprite* m_pBadge2 = nullptr;
    eng::Sprite* m_pSelectHint = nullptr;
    eng::Sprite* m_pArrow[3] = {};
    eng::Scale9Sprite* m_pPowerAt = nullptr;
    eng::Scale9Sprite* m_pGainAt = nullptr;
    eng::Sprite* m_pPowerLabel = nullptr;
    eng::Sprite* m_pGreenPlus = nullptr;

    bool m_playerPageMark = false;
    bool m_lineupMark = false;
    int m_pickerMode = 0;
    // The "bk" value of the target, sent with both requests; empty when no player is chosen.
    std::string m_targetKey;
    // Quality and stars of the last player taken from the picker, compared with the next one to
    // decide whether the materials may stay.
    int m_targetQuality = 0;
    int m_targetStars = 0;
    bool m_targetSet = false;
    // Keys in slot order, roster players and cards mixed; used to reopen the picker with the
    // present choice and to tell whether there is anything to absorb.
    std::vector<std::string> m_materials;
    // The same materials split by kind for the request: roster keys in m_bk, card ids in m_id,
    // unused places empty.
    std::array<std::string, kSlots> m_bk, m_id;
    bool m_touchEnabled = true;
    long long m_power = 0;
    long long m_powerGain = 0;
    long long m_powerAfter = 0;
    // Amount taken off the heads' opacity so far, from 0 to 260 in steps of 10.
    int m_fade = 0;
    // Set while a promotion or a server pick is awaited, so that a repeated tap sends nothing.
    bool m_promoteOut = false;
    bool m_filterOut = false;
    // Must stay above m_reply, which receives its address during construction; members are built
    // in the order they are declared.
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(CPlayerPromoteStepLayerLoader, CPlayerPromoteStep, eng::LayerLoader);
