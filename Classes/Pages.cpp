/*
 * Puts pages on from one table: a name finds a row, the row's sheets are loaded, its Show function
 * makes the page, and the pointer overload of open() makes the opener's calls and adds the page to
 * the parent. Rows that fill showScene instead go through scene(), which returns the scene for the
 * caller to run. The depth flags and iswinMatch are globals shared with other screens, so the
 * order in which they are written matters.
 */
#include "Pages.h"
#include "ChatSystem/ChatSystem.h"
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "DarkMarket/DarkMarketFlow.h"
#include "Equipment/EquipmentFlow.h"
#include "FightingSystem/FightingSystem.h"
#include "Log.h"
#include "LuckyDrawSystem/LuckyDrawFlow.h"
#include "LuckyTrunTable/LuckyTurnTableFlow.h"
#include "MainCityLayer/Friend/CFriend.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RechargePresent/RechargePresentFlow.h"
#include "PresentExchange/PresentExchange.h"
#include "RechargeSystem/RechargeFlow.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "SevenDaysPackageSystem/SevenDaysFlow.h"
#include "SportsHallSystem/SportsHallSystem.h"
#include "SuperMarketSystem/SuperMarketFlow.h"
#include "Sprite.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "TextUtils.h"
#include "tianti/LadderFlow.h"
#include "TrainingCenterSystem/TrainingCenterSystem.h"
#include "WealClubSystem/WealClubSystem.h"

using namespace eng;

namespace {

// A Show function as the table holds it.
template <class Page, Page* (*Show)()>
ScreenLayer* over() {
    // The table's field needs a function returning ScreenLayer*, and a function returning Page*
    // does not convert to that type. Each instance is a plain function that converts the returned
    // pointer, so Page must derive from ScreenLayer.
    return Show();
}

using pages::Leave;
constexpr Leave kPosts = Leave::RestartsCityTimer;

// name, Show, scene, z over its opener, flag its close clears, leaving, own sheets. Most pages
// clear their own flags and set their own leaving.
const pages::Description kPages[] = {
    {"MainCityLayer", nullptr, &MainCityLayer::ShowMainCityLayer, 0, nullptr, Leave::Silent, ""},
    {"ChatSystem", over<ChatSystem, &ChatSystem::ShowChatSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"CreerRoadSystem", over<CreerRoadSystem, &CreerRoadSystem::ShowCreerRoadSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"SetLineupSystem", over<SetLineupSystem, &SetLineupSystem::ShowSetLineupSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"PlayerSystem", over<PlayerSystem, &PlayerSystem::ShowPlayerSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"CCardProp", over<CCardProp, &CCardProp::ShowCardPropPage>, nullptr, 9, nullptr, kPosts, ""},
    {"TacticalUpgradeSystem", over<TacticalUpgradeSystem, &TacticalUpgradeSystem::ShowTacticalUpgradeSystem>,
     nullptr, 9, nullptr, kPosts, ""},
    {"FightingSystem", over<FightingSystem, &FightingSystem::ShowFightingSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"CFriend", over<CFriend, &CFriend::ShowFriendPage>, nullptr, 9, nullptr, kPosts, ""},
    // No main-city button opens these two; their clubs' badges are the career road's.
    {"SportsHallSystem", over<SportsHallSystem, &SportsHallSystem::ShowSportsHallSystem>, nullptr, 9, nullptr, kPosts,
     "career1.plist"},
    {"TrainingCenterSystem", over<TrainingCenterSystem, &TrainingCenterSystem::ShowTrainingCenterSystem>, nullptr, 9,
     nullptr, kPosts, "career1.plist"},
    {"CPlayerUpgrade", over<CPlayerUpgrade, &CPlayerUpgrade::ShowPlayerUpgradePage>, nullptr, 9, nullptr, kPosts, ""},
    {"CPlayerPromoteStep", over<CPlayerPromoteStep, &CPlayerPromoteStep::ShowPlayerPromoteStepPage>, nullptr, 9, nullptr, kPosts, ""},
    {"CEquipmentSystemLayer", &equipment::showGeneralBag, nullptr, 9, &global_bIsFirstLayerOpen, kPosts, "equipment/equip.plist"},
    // Opened over the bag or the roster page, which keep the timer's notice for themselves.
    {"CStrenghenPage", &equipment::showStrengthenPage, nullptr, 9, nullptr, Leave::Silent, "zb.plist"},
    {"LuckyTurnTable", &turntable::showLuckyTurnTable, nullptr, 9, &global_bIsFirstLayerOpen, kPosts, "LuckyTurnTableRes/lucky.plist"},
    {"SevenDaysPackageSystem", &sevendays::showSevenDaysPackageSystem, nullptr, 9, nullptr, kPosts, ""},
    {"DarkMarket", &darkmarket::showDarkMarket, nullptr, 9, nullptr, kPosts, ""},
    {"WealClubSystem", over<WealClubSystem, &WealClubSystem::ShowWealClubSystem>, nullptr, 9, nullptr, kPosts, ""},
    {"SuperMarketSystem", &market::show, nullptr, 9, nullptr, kPosts, ""},
    {"LuckyMallSystem", &lottery::show, nullptr, 9, nullptr, Leave::RestartsCityTimerAfterGuide, ""},
    {"RechargePresent", &recharge::showRechargePresent, nullptr, 9, nullptr, kPosts, ""},
    {"PresentExchange", over<PresentExchange, &PresentExchange::ShowPresentExchange>, nullptr, 9, nullptr, kPosts, "exchange.plist"},
    {"RechargeSystem", &recharge::showTierPage, nullptr, 9, nullptr, kPosts, ""},
    {"RechargeSystem360", &recharge::showGoldPurchase, nullptr, 9, nullptr, kPosts, ""},
    {"RechargeSystemBR", &recharge::showChannelGoldPurchase, nullptr, 9, nullptr, kPosts, ""},
    {"MultiRechargeSystem", nullptr, &recharge::showPaymentMethodScene, 0, nullptr, Leave::Silent, ""},
    {"SpecificRechargeSystem", nullptr, &recharge::showPhoneCardForm, 0, nullptr, Leave::Silent, ""},
    // A scene of its own; its way back is a new main city.
    {"CHighLadder", nullptr, &tianti::ShowCHighLadder, 0, nullptr, Leave::Silent, ""},
};

void loadSheets(const pages::Description& row) {
    // "a.plist|b.plist" loads two sheets, left to right, into the shared cache; the empty test
    // covers a row whose sheets are "".
    for (const std::string& sheet : split(row.sheets, "|"))
        if (!sheet.empty()) SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

}  // namespace

namespace pages {

const pages::Description* begin() { return std::begin(kPages); }
const pages::Description* end() { return std::end(kPages); }

const pages::Description* find(const std::string& name) {
    // The std::string comparison looks at the characters, not the pointers, and is case-sensitive.
    // With two rows of one name the first would win.
    for (const pages::Description& row : kPages)
        if (name == row.name) return &row;
    return nullptr;
}

ScreenLayer* open(ScreenLayer* page, const Opener& by, int z) {
    // A missing parent stops here as well: the page comes back as made but not added, with no
    // sound, flag or mark changed.
    if (!page || !by.parent) return page;
    if (by.click) ScreenLayer::playClickSound();
    // The flag, the mark and the leaving are set before addChild, so whatever the page runs on
    // being added already sees them. The page itself was made earlier, so its construction saw the
    // old values.
    raise(by.depthFlag);
    if (by.winMatchMark) recordMatchMark(by.winMatchMark);
    // ownLeaving is false by default, so an opener that wants the page to keep its own timer
    // restart must set it to true.
    if (!by.ownLeaving) page->setIsNotEnterFromMainCity();
    // An Opener without a tag holds -1 and takes the two-argument addChild. Tag 0 is a real tag
    // and is passed on.
    if (by.tag != Opener::kNoTag) by.parent->addChild(page, z, by.tag);
    else by.parent->addChild(page, z);
    return page;
}

void recordMatchMark(int mark) { iswinMatch = mark; }

bool takeSubPageMark() {
    // The mark is used up by reading it: at 2 the first call returns true and sets it to 1, so a
    // second call returns false. Marks 0 and 1 are left as they are.
    if (iswinMatch != kMarkFromSubPage) return false;
    recordMatchMark(kMarkFromCity);
    return true;
}

void forgetOpenPages() {
    // The list holds addresses, so the loop writes the globals themselves. A new page-open or
    // depth flag must be added here by hand, or it stays raised when a new main city comes up.
    for (bool* flag : {&global_bIsZhandouliLayerOpen, &global_bIsPlayerLayerOpen, &global_bIsGameRewardLayerOpen,
                       &global_bIsTrainingOrSportHallLayerOpen, &global_bIsCreerRoadLayerOpen,
                       &global_bIsZhanRongLayerOpen, &global_bIsLucklyDrawLayerOpen, &global_bIsFirstLayerOpen,
                       &global_bIsSecondLayerOpen, &global_bIsThirdLayerOpen, &global_bIsFourthLayerOpen,
                       &global_bIsFifthLayerOpen})
        *flag = false;
}

void raise(bool* depthFlag) {
    if (depthFlag) *depthFlag = true;
}

ScreenLayer* open(const std::string& name, const Opener& by) {
    const pages::Description* row = find(name);
    // A row that exists but has no show, such as "MainCityLayer", is refused just like an unknown
    // name; such pages go through scene().
    if (!row || !row->show) {
        log("error: no page %s to open", name.c_str());
        return nullptr;
    }
    // Sheets go in before the page is made, so their frames are in the cache while it is being
    // built. They stay loaded even if show() then gives null.
    loadSheets(*row);
    // The three arguments select the pointer overload, which also passes a null page straight
    // back.
    return open(row->show(), by, row->z);
}

Scene* scene(const std::string& name, bool* depthFlag) {
    const pages::Description* row = find(name);
    if (!row || !row->showScene) {
        log("error: no page %s to show as a scene", name.c_str());
        return nullptr;
    }
    loadSheets(*row);
    Scene* made = row->showScene();
    // Raised after the scene is built, so a failed attempt leaves the flag alone and the building
    // code does not see it raised. Running the scene is left to the caller.
    if (made) raise(depthFlag);
    return made;
}

}  // namespace pages
