// Each screen as the fuzz target builds it over the package. A new page adds one line to the
// table at the end of this file (and its seeds under corpus/screens/, named after the entry).
#include "FuzzScreens.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "ChatSystem/ChatSystem.h"
#include "Director.h"
#include "EditBox.h"
#include "JsonUtils.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameSystem.h"
#include "LoginSystem/LoginSystem.h"
#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/Friend/CAddNewFriend.h"
#include "MainCityLayer/Friend/CFriend.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "FightingSystem/FightingSystem.h"
#include "FightingSystem/NodeFightingSystem.h"
#include "FightingSystem/TacitFightingAddSystem.h"
#include "CreerRoadSystem/CreerRoadSub.h"
#include "PresentExchange/PresentExchange.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "TacticalUpgradeSystem/UpgradeTacticsLayer.h"
#include "WealClubSystem/WealClubSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/card/CardProp.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MessageBuy/MessageBuy.h"
#include "NotificationCenter.h"
#include "Pages.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerInformation.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RechargePresent/RechargePresent.h"
#include "SevenDaysPackageSystem/SevenDaysPackageSystem.h"
#include "SportsHallSystem/SportsHallSystem.h"
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "PlayerSystem/PlayerContentSystem.h"
#include "SuperMarketSystem/SuperMarketSystem.h"
#include "TrainingCenterSystem/TrainingCenterSystem.h"
#include "TestHost.h"
#include "tianti/HighLadder.h"
#include "Equipment/EquipmentCard.h"
#include "Equipment/EquipmentSystemLayer.h"
#include "Equipment/StrenghenPage.h"
#include "DarkMarket/DarkMarket.h"
#include "tianti/TeamInfo.h"
#include "tianti/tiantiIntegralShop.h"
#include "Transition.h"
#include "Pages.h"
#include "RechargeSystem/MultiRechargeSystem.h"
#include "RechargeSystem/Recharge360/RechargeSystem360.h"
#include "RechargeSystem/guanfang/PhoneCardForm.h"
#include "MenuItem.h"
#include <functional>

using eng::TestHost;

namespace {

// The screen of the running scene, once no transition runs.
template <class T>
T* running() {
    eng::Scene* s = eng::Director::shared()->getRunningScene();
    if (!s || dynamic_cast<eng::TransitionScene*>(s) || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
}

// A button pressed as the player presses it: a tap through the touch path, so a disabled or
// hidden button does nothing. Under `root` when given (names repeat across pages).
bool press(const char* name, eng::Node* root = nullptr) { return TestHost::tapNode(TestHost::findByName(name, root)); }
// The button of a page whose layout gives it no name, by its handler.
bool pressHandler(eng::Node* root, eng::SEL_MenuHandler handler) {
    for (eng::Node* n : TestHost::findAll([&](eng::Node* x) {
             auto* item = dynamic_cast<eng::MenuItem*>(x);
             return item && item->getSelector() == handler;
         }, root))
        return TestHost::tapNode(n);
    return false;
}
// The clock run until the condition holds, at most `seconds`.
void advanceUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 0.1) TestHost::advanceSeconds(0.1);
}

void run(eng::Scene* scene) {
    if (!scene) return;
    eng::Director::shared()->runWithScene(scene);
    TestHost::advanceFrames(1);
}

// Types into the box with that tag as a player would: focus, text, return.
void type(int tag, const char* text) {
    auto* box = dynamic_cast<eng::EditBox*>(TestHost::findByTag(tag));
    if (!box) return;
    box->beginEditing();
    eng::EditBox::typeText(text);
    eng::EditBox::pressReturn();
}

// A login of this run with a server list, as the login screens leave it.
void loggedIn() {
    global_LoginName = "360_1001";
    global_sin.setString("S1");
    global_ln.setString("L1");
    ifLogined = true;
    auto* list = eng::Array::create();
    for (const char* key : {"s1", "s2", "s3"}) {
        auto* e = eng::Dictionary::create();
        e->setObject(eng::String::create(std::string("server ") + key), "n");
        e->setObject(eng::String::create(key), "k");
        e->setObject(eng::String::create("127.0.0.1"), "ip");
        e->setObject(eng::String::create("9000"), "p");
        list->addObject(e);
    }
    applyServerList(list, "digest");
}

void openLogin360() { run(LoginSystem360::ShowLoginSystem360()); }
void enterFrom360() {
    if (auto* s = running<LoginSystem360>()) s->LoginMenuAction(nullptr);
}

void openRizUzev() {
    m_bIfHaveLogin = true;
    run(LoginSystemBR::ShowLoginSystemBR());
}
void enterFromRizUzev() {
    if (auto* s = running<LoginSystemBR>()) s->LoginMenuAction(nullptr);
}

void openAccountLogin() { run(LoginSystem::ShowLoginSystem()); }
void logInByAccount() {
    if (!running<LoginSystem>()) return;
    type(LoginSystem::kAccountTag, "player01");
    type(LoginSystem::kPasswordTag, "secret01");
    running<LoginSystem>()->LoginMenuAction(nullptr);
}

void openRegistration() {
    run(RegisterSystem::ShowRegisterSystem());
    if (!running<RegisterSystem>()) return;
    type(RegisterSystem::kAccountTag, "player01");
    type(RegisterSystem::kPasswordTag, "secret01");
    type(RegisterSystem::kRepeatTag, "secret01");
    running<RegisterSystem>()->LoginMenuAction(nullptr);
}

void openServerList() {
    loggedIn();
    run(ServerSelectSystem::ShowServerSelectSystem());
    if (auto* s = running<ServerSelectSystem>()) s->ServerSelectMenuAction(nullptr);
}

void openEnterGame() {
    loggedIn();
    run(EnterGameSystem::ShowEnterGameSystem());
    if (auto* s = running<EnterGameSystem>()) s->LoginAction();
}

// Opening sends "gun"; the enter button then sends "cq".
void openTeamCreation() {
    loggedIn();
    ifLogined = false;
    run(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
}
void createClub() {
    if (auto* s = running<SelectPlayerStarSystem>()) s->LoginAction();
}

// The main city of a club with a login of this run, its start (5 s) over.
void cityOnStage() {
    loggedIn();
    global_UserKey.setString("uk-7");
    global_UserName = "club";
    global_UserExperience = "700";
    setFixtureClub();
    run(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceSeconds(5.2);
}

// A page closing has the city's timer send "abo"; at 100 s online "ggn" goes out in the
// same tick.
void openMainCity() {
    cityOnStage();
    zaixianTime = 98;
    eng::NotificationCenter::shared().postNotification(ScreenLayer::kTimerRestartNotification);
}

// A page opened over the city by its opener, as the player's tap does; the page sends its
// own requests from there (the chat's line in the table).
template <void (MainCityLayer::*opener)(eng::Ref*)>
void pageOverMainCity() {
    cityOnStage();
    if (auto* city = running<MainCityLayer>()) (city->*opener)(nullptr);
}

// Every quarter tab pressed (each reorders its substitutes and redraws), a tactic chosen and
// the lineup closed: the change is saved ("ulp").
void saveLineup() {
    for (SetLineupSystem* page : TestHost::findAllOfKind<SetLineupSystem>()) {
        for (eng::SEL_MenuHandler tab :
             {ENG_MENU(SetLineupSystem::secondNodeAction), ENG_MENU(SetLineupSystem::thirdNodeAction),
              ENG_MENU(SetLineupSystem::fourthNodeAction), ENG_MENU(SetLineupSystem::secondNodeAction),
              ENG_MENU(SetLineupSystem::firstNodeAction)})
            pressHandler(page, tab);
        press("TacticalMenu2", page);
        press("closeMenu", page);
        break;
    }
}

// The chat's own post ("sc"), typed as a player would; its poll ("rc") runs every 5 s.
void postChatLine() {
    type(ChatSystem::kInputTag, "hello");
    for (ChatSystem* chat : TestHost::findAllOfKind<ChatSystem>()) chat->sendChatMessageAction();
}

// No menu of the city opens the friend list yet: added over it as its opener will.
void openFriendList() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    CFriend* page = city ? CFriend::ShowFriendPage() : nullptr;
    if (!page) return;
    global_bIsFirstLayerOpen = true;
    city->addChild(page, MainCityLayer::kPageZ);
}
void reloadFriendList() {
    for (CFriend* page : TestHost::findAllOfKind<CFriend>()) page->sendFriendList();
}

// The card inventory's first tile used ("upr"); a full bench then offers the next seat, which
// the player takes ("abv"). The bench figures are those an enter-game reply leaves.
void useFirstCard() {
    tibuweiNum = 2;
    lockPlayerNum = 3;
    costForLockPlayerSeat = "3-50|4-70";
    auto pages = TestHost::findAllOfKind<CCardProp>();
    if (pages.empty() || pages.front()->tiles()->count() == 0) return;
    auto* tile = dynamic_cast<CCardPropSub*>(pages.front()->tiles()->objectAtIndex(0));
    if (!tile || !TestHost::tapNode(tile->useMenuItem())) return;
    // The tile reads its reply once a second.
    TestHost::advanceSeconds(1.05);
    for (MessageBuy* prompt : TestHost::findAllOfKind<MessageBuy>())
        TestHost::tapNode(TestHost::findByName("sureMenu", prompt));
}

// The player information popup over the city, as the lineup page adds it over itself,
// for a bench player; its reserve button sends "bcp".
void openPlayerInformation() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    PlayerInformation* popup = city ? PlayerInformation::ShowPlayerInformation() : nullptr;
    if (!popup) return;
    popup->PlayerInformationInit("qy0001", "2", "40", "900", "0", "2");
    city->addChild(popup, 9);
    press("chubeiMenu", popup);
}
void takeOffAgain() {
    for (PlayerInformation* popup : TestHost::findAllOfKind<PlayerInformation>()) press("chubeiMenu", popup);
}


// The friend list's two popups, over the city as the list adds them over itself: the search
// ("qubn", then the found club's add button, "afs") and the actions on a friend, whose delete
// asks the server first ("dfs").
void openFriendSearch() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    CAddNewFriend* popup = city ? CAddNewFriend::ShowAddNewFriendPage() : nullptr;
    if (!popup) return;
    city->addChild(popup, MainCityLayer::kPageZ);
    type(CAddNewFriend::kNameBoxTag, "club 9");
    popup->magnifying(nullptr);
}
void addFoundClub() {
    for (CAddNewFriend* popup : TestHost::findAllOfKind<CAddNewFriend>())
        if (CFriendSub* tile = popup->resultTile()) tile->addFriend(nullptr);
}

void openFriendActions() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    CFriendSubInfo* popup = city ? CFriendSubInfo::ShowFriendSubInfoPage() : nullptr;
    if (!popup) return;
    popup->initFriendKey("uk-9", "club 9");
    popup->setDeletesOnServer(true);
    city->addChild(popup, MainCityLayer::kPageZ);
    popup->deleteButton(nullptr);
}
void deleteAgain() {
    for (CFriendSubInfo* popup : TestHost::findAllOfKind<CFriendSubInfo>()) popup->deleteButton(nullptr);
}

// The pre-match page of a career-road match against an NPC, on a plain scene as a competition
// screen opens it ("grts"); with no competition behind it, its hand-over opens nothing.
void openPreMatch() {
    loggedIn();
    global_UserKey.setString("uk-7");
    run(eng::Scene::create());
    CPreBattlePage* page = CPreBattlePage::ShowPreBattlePage();
    if (!page) return;
    page->initInfo(kBattleCareerRoad, "npc0101", "1");
    eng::Director::shared()->getRunningScene()->addChild(page, 9);
}

// The replay page as the competition opens it from the pre-match page's hand-over (its sheets
// preloaded, this pre-match payload): the match command goes out at once; the next-quarter
// button, once the countdown is over, sends the quarter report ("qmr").
const char* const kPreMatchPayload = R"JSON({"quk":"npc0101","un":"卡牌俱乐部","qun":"北京猛龙","ut":"team_2.png","qut":"npcbadge12.png","one":"JGZS01|1|FSZS01|1#qy0001|0|14|6|C|1|1|1+qy0002|0|15|6|PF|1|2|1+qy0003|0|14|6|PG|1|3|1+qy0009|0|13|6|SF|3|1|1+qy0015|0|13|7|SG|5|2|1#2376","two":"JGZS01|1|FSZS01|1#qy0001|0|14|6|C|1|1|1+qy0002|0|15|6|PF|1|2|1+qy0003|0|14|6|PG|1|3|1+qy0009|0|13|6|SF|3|1|1+qy0015|0|13|7|SG|5|2|1#2376","three":"JGZS01|1|FSZS01|1#qy0001|0|14|6|C|1|1|1+qy0002|0|15|6|PF|1|2|1+qy0003|0|14|6|PG|1|3|1+qy0009|0|13|6|SF|3|1|1+qy0015|0|13|7|SG|5|2|1#2376","four":"JGZS01|1|FSZS01|1#qy0001|0|14|6|C|1|1|1+qy0002|0|15|6|PF|1|2|1+qy0003|0|14|6|PG|1|3|1+qy0009|0|13|6|SF|3|1|1+qy0015|0|13|7|SG|5|2|1#2376","qone":"JGZS01|1|FSZS01|1#qy0002|0|15|6|C|1|1|1+qy0003|0|14|6|PF|1|1|1+qy0001|0|14|6|PG|1|1|1+qy0005|0|14|6|SF|2|1|1+qy0004|0|15|6|SG|2|1|1#2235","qtwo":"JGZS01|1|FSZS01|1#qy0002|0|15|6|C|1|1|1+qy0003|0|14|6|PF|1|1|1+qy0001|0|14|6|PG|1|1|1+qy0005|0|14|6|SF|2|1|1+qy0004|0|15|6|SG|2|1|1#2235","qthree":"JGZS01|1|FSZS01|1#qy0002|0|15|6|C|1|1|1+qy0003|0|14|6|PF|1|1|1+qy0001|0|14|6|PG|1|1|1+qy0005|0|14|6|SF|2|1|1+qy0004|0|15|6|SG|2|1|1#2235","qfour":"JGZS01|1|FSZS01|1#qy0002|0|15|6|C|1|1|1+qy0003|0|14|6|PF|1|1|1+qy0001|0|14|6|PG|1|1|1+qy0005|0|14|6|SF|2|1|1+qy0004|0|15|6|SG|2|1|1#2235","zzdl":"2376","tzdl":"2235"})JSON";
void openReplay() {
    loggedIn();
    global_UserKey.setString("uk-7");
    run(eng::Scene::create());
    for (const std::string& sheet : matchSheetList()) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    auto* payload = dynamic_cast<eng::Dictionary*>(readJsonContainers(kPreMatchPayload));
    CBattlePage* page = payload ? CBattlePage::ShowBattlePage() : nullptr;
    if (!page) return;
    auto* preMatch = eng::Dictionary::create();
    preMatch->setObject(payload, "p");
    preMatch->setObject(eng::String::create("3"), "scene");
    global_nBattleType = kBattleCareerRoad;
    global_bIsBattling = true;
    page->initInfo(preMatch, "npc0101");
    eng::Director::shared()->getRunningScene()->addChild(page, 9);
}
void nextQuarter() {
    TestHost::advanceSeconds(6.0);
    press("nextSection");
}

// The first tactic's upgrade button ("utt" when the list allows it).
// A tap on each tile of the list the input gave: claims, refusals and the list again.
// Each claim lists again: the tiles are read anew before every tap.
void claimEachMission() {
    for (std::size_t i = 0; i < weal::kMaxEntries; ++i) {
        auto pages = TestHost::findAllOfKind<WealClubSystem>();
        if (pages.empty() || i >= pages[0]->tiles().size()) return;
        const eng::Point c = TestHost::screenCentre(pages[0]->tiles()[i]);
        TestHost::tap(eng::Point(c.x + 60, c.y));
        TestHost::advanceSeconds(0.3);
    }
}

// A code typed and redeemed twice: the dialog may close inside the first send.
void redeemACode() {
    for (int i = 0; i < 2; ++i)
        for (PresentExchange* dialog : TestHost::findAllOfKind<PresentExchange>()) {
            dialog->editBoxTextChanged(dialog->inputBox(), "BMWELCOME2026");
            press("exchangeMenu", dialog);
        }
}

void upgradeFirstTactic() {
    for (TacticalUpgradeSystem* page : TestHost::findAllOfKind<TacticalUpgradeSystem>()) press("assaultMenu1", page);
}

// The detail pages one after the other: the tactics share asks "gti" while it loads, each
// close has the strength page ask "suf" again.
void openStrengthDetails() {
    for (FightingSystem* page : TestHost::findAllOfKind<FightingSystem>()) {
        // Each step once the last reply is in, as the player waits for the busy indicator.
        press("FightingMenu6", page);
        TestHost::advanceSeconds(0.3);
        for (TacitFightingAddSystem* bonus : TestHost::findAllOfKind<TacitFightingAddSystem>()) press("closeMenu", bonus);
        TestHost::advanceSeconds(0.3);
        press("FightingMenu3", page);
        for (NodeFightingSystem* detail : TestHost::findAllOfKind<NodeFightingSystem>()) {
            detail->afterSetLineupSystemDelegate();
            TestHost::advanceSeconds(0.3);
            press("closeMenu", detail);
        }
        break;
    }
}
// The quarter detail left open while its replies come: its lineup shortcut opens the lineup
// page ("slp"), whose close has the detail ask "suf" again.
void openQuarterDetail() {
    for (FightingSystem* page : TestHost::findAllOfKind<FightingSystem>()) {
        press("FightingMenu2", page);
        break;
    }
    for (NodeFightingSystem* detail : TestHost::findAllOfKind<NodeFightingSystem>()) {
        press("lineupMenu", detail);
        break;
    }
    TestHost::advanceSeconds(0.5);
    for (SetLineupSystem* lineup : TestHost::findAllOfKind<SetLineupSystem>()) {
        press("closeMenu", lineup);
        break;
    }
}
// The tactics bonus left open: it asks "gti" while it loads.
void openTacticsBonus() {
    for (FightingSystem* page : TestHost::findAllOfKind<FightingSystem>()) {
        press("FightingMenu6", page);
        break;
    }
}

// No page opens the tactic detail dialog yet: added over the city for one tactic, as its
// natural opener would; the confirmed upgrade sends "utt".
void openTacticDetail() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(TacticalUpgradeSystem::kSheet);
    UpgradeTacticsLayer* dialog = city ? UpgradeTacticsLayer::ShowUpgradeTacticsLayer() : nullptr;
    if (!dialog) return;
    eng::Dictionary* entry = eng::Dictionary::create();
    for (auto [k, v] : {std::pair{"tk", "JGZS01"}, {"tl", "3"}, {"td", "0"}, {"xs", "100"}})
        entry->setObject(eng::String::create(v), k);
    dialog->UpgradeTacticalInit(entry);
    city->addChild(dialog, 9);
    dialog->afterFinishMessageBox();
}
void upgradeAgainFromTheDialog() {
    for (UpgradeTacticsLayer* dialog : TestHost::findAllOfKind<UpgradeTacticsLayer>()) dialog->afterFinishMessageBox();
}

// The roster's selected player taken off: the confirmation's OK sends "bcp", whose reply sends
// "uit" again.
void takeOffSelected() {
    for (PlayerSystem* page : TestHost::findAllOfKind<PlayerSystem>()) press("chubeiMenu", page);
    // The confirmation is the box added last (boxes of earlier replies may lie under it).
    auto boxes = TestHost::findAllOfKind<MyMessageBox>();
    if (!boxes.empty() && boxes.back()->getKind() == 2) boxes.back()->sureMenuAction(nullptr);
}
// The player card: the second row chosen, then the equipment bag closed, which reloads the
// roster ("gbbi") and the worn items ("uit") for the card.
void reloadCard() {
    for (PlayerSystem* page : TestHost::findAllOfKind<PlayerSystem>()) {
        if (page->playerRows()->count() > 1)
            if (auto* row = dynamic_cast<eng::Dictionary*>(page->playerRows()->objectAtIndex(1)))
                TestHost::tapNode(dynamic_cast<eng::Node*>(row->objectForKey("sprite")));
        page->callEquipmentClose();
    }
}
// A roster player the development pages are opened for.
eng::Dictionary* developedPlayer() {
    auto* d = eng::Dictionary::create();
    const std::pair<const char*, const char*> values[] = {
        {"bk", "qy0031"}, {"pz", "11"}, {"ysc", "3"}, {"dj", "60"}, {"jy", "10"}, {"gz", "900"}, {"zzd", "1500"},
        {"ys", "90"},     {"wz", "C"},  {"dfc", "60"}, {"ph", "61"}, {"wd", "62"}, {"tt", "63"}, {"psd", "64"},
        {"ptl", "65"},    {"pqd", "66"}, {"pcq", "67"}};
    for (auto [k, v] : values) d->setObject(eng::String::create(v), k);
    return d;
}
// The card picker for level-up materials over the city ("gbbi", then "upp"); its first two
// tiles picked and handed back.
void openCardPicker() {
    cityOnStage();
    auto* city = running<MainCityLayer>();
    CBeSwallowedPage* picker = city ? CBeSwallowedPage::ShowCardPropPage() : nullptr;
    if (!picker) return;
    city->addChild(picker, 10);
    picker->initInfo(CBeSwallowedPage::kLevelUpPath, CBeSwallowedPage::kMaterialsMode, eng::String::create("qy0031"),
                     nullptr);
}
void pickTwoAndHandBack() {
    for (CBeSwallowedPage* p : TestHost::findAllOfKind<CBeSwallowedPage>()) {
        for (size_t i = 0; i < 2 && i < p->tiles()->count(); ++i)
            TestHost::tapNode(static_cast<CCardPropSub*>(p->tiles()->objectAtIndex(i))->getBackGroundSprite());
        p->OK(nullptr);
    }
}
// The level-up page for a player, fed the server's choice ("scbr", "udbb") and played out.
void feedServersChoice() {
    for (CPlayerUpgrade* page : TestHost::findAllOfKind<CPlayerUpgrade>()) {
        page->initInfo(developedPlayer());
        page->OnFilterBeSwallowedPlayerCliked(nullptr);
        TestHost::advanceSeconds(0.3);
        page->OnPlayerUpgradeCliked(nullptr);
        TestHost::advanceSeconds(4);
    }
}
// The promotion page for a player, promoted with the server's choice ("sxbr", "adbr").
void promoteWithServersChoice() {
    for (CPlayerPromoteStep* page : TestHost::findAllOfKind<CPlayerPromoteStep>()) {
        page->initInfo(developedPlayer());
        page->selectBeSwallowedPlayer(nullptr);
        TestHost::advanceSeconds(0.3);
        page->PlayerPromoteStep(nullptr);
        TestHost::advanceSeconds(3);
    }
}
// The career map's gift ("gcb") and its road asked for again ("gci").
void careerGiftAndReload() {
    for (CreerRoadSystem* map : TestHost::findAllOfKind<CreerRoadSystem>()) {
        press("lingjiangMenu", map);
        map->getTheCreerRoadAction();
    }
}
// The map's first city opened as its tap would; its reward ("rctg", which replaces the page
// from inside its reply) and the stamina refill ("aut").
void openCareerStage() {
    pageOverMainCity<&MainCityLayer::CareerRoadSystemAction>();
    TestHost::advanceSeconds(0.5);
    for (CreerRoadSystem* map : TestHost::findAllOfKind<CreerRoadSystem>()) map->showSubPage();
}
void collectAndRefill() {
    for (CreerRoadSub* stage : TestHost::findAllOfKind<CreerRoadSub>()) {
        stage->GetFinishReward();
        break;
    }
    for (CreerRoadSub* stage : TestHost::findAllOfKind<CreerRoadSub>()) stage->BuySomething();
}

// The ladder from the city's button at club level 20: its standing ("qttm") at 0.1 s.
void openLadder() {
    cityOnStage();
    global_UserLevel = "20";
    if (auto* city = running<MainCityLayer>()) city->TrainingCenterSystemAction(nullptr);
    TestHost::advanceFrames(1);
}
// The daily reward ("rter"), then a reload as after a match ("qttm" once the reward is in).
void rewardAndReload() {
    for (CHighLadder* page : TestHost::findAllOfKind<CHighLadder>()) {
        pressHandler(page, ENG_MENU(CHighLadder::RewardDay));
        page->callRewardPageClosed(false, "");
    }
}
// A challenge of the first row that has its button (a match, or the buy prompt and "bttc").
void challengeOrBuy() {
    for (CHighLadder* page : TestHost::findAllOfKind<CHighLadder>()) {
        page->BuySomething();
        for (CTeamInfo* row : page->rows()) {
            if (press("challengeButton", row)) break;
        }
    }
}
// The points shop shown and two goods bought ("ehjc" twice, answered inside the taps).
void buyInTheShop() {
    for (CHighLadder* page : TestHost::findAllOfKind<CHighLadder>()) {
        pressHandler(page, ENG_MENU(CHighLadder::GoShop));
        if (CtiantiIntegralShop* shop = page->shop()) {
            pressHandler(shop, ENG_MENU(CtiantiIntegralShop::BuyCommodityAction0));
            pressHandler(shop, ENG_MENU(CtiantiIntegralShop::BuyCommodityAction7));
        }
    }
}
// A match of the career road as the player starts it: the first stage of the map's first city
// tapped, the pre-match page ("grts") hands its real payload to the replay ("pms").
void openStageMatch() {
    openCareerStage();
    global_UserCurentPhysicalStrength = "100";
    global_UserLevel = "30";
    mm_isMatch = 0;
    TestHost::advanceSeconds(1.0);
    for (CreerRoadSub* stage : TestHost::findAllOfKind<CreerRoadSub>()) {
        if (!stage->slots().empty()) TestHost::tapNode(stage->slots().front());
        break;
    }
}
bool replayOn() { return !TestHost::findAllOfKind<CBattlePage>().empty(); }
bool buttonOn(const char* name) {
    auto* item = dynamic_cast<eng::MenuItem*>(TestHost::findByName(name));
    return item && item->isEnabled() && TestHost::isShown(item);
}
// The next-quarter button once the countdown has enabled it: the quarter report ("qmr").
void stageMatchNextQuarter() {
    advanceUntil(replayOn, 4.0);
    advanceUntil([] { return buttonOn("nextSection"); }, 7.0);
    press("nextSection");
}
// The skip button once it is on: the result window opens with the replay's reward; its OK
// (twice after a win: the first turns a card) has the stage page refresh the profile ("abo").
void stageMatchToTheResult() {
    advanceUntil(replayOn, 4.0);
    advanceUntil([] { return buttonOn("skipBattlePage"); }, 7.0);
    press("skipBattlePage");
    advanceUntil([] { return !TestHost::findAllOfKind<CGameReward>().empty(); }, 1.0);
    for (int i = 0; i < 2; ++i) {
        advanceUntil([] {
            auto windows = TestHost::findAllOfKind<CGameReward>();
            return windows.empty() || windows.front()->okActive();
        }, 4.5);
        press("OK");
        TestHost::advanceSeconds(0.7);
    }
}
// The sports hall and the training centre: no city button opens them; they go on over the city
// from the page table as a first-level page ("sgi", "tgi"). Next: the refresh (free or asked
// for) and the hall reward ("rsi", "gsr", "rgi").
void overCityFromTable(const char* name) {
    cityOnStage();
    MainCityLayer* city = running<MainCityLayer>();
    if (!city) return;
    city->StopTheTimeUpdate();
    pages::Opener by;
    by.parent = city;
    by.depthFlag = &global_bIsFirstLayerOpen;
    by.ownLeaving = true;
    pages::open(name, by);
}
void openSportsHall() { overCityFromTable("SportsHallSystem"); }
void openTrainingCenter() { overCityFromTable("TrainingCenterSystem"); }
void refreshAndCollect() {
    for (SportsHallSystem* hall : TestHost::findAllOfKind<SportsHallSystem>()) {
        hall->refreshMenuAction(nullptr);
        hall->afterFinishMessageBox();
        hall->ReceiveMenuAction(nullptr);
    }
    for (TrainingCenterSystem* centre : TestHost::findAllOfKind<TrainingCenterSystem>()) centre->refreshMenuAction(nullptr);
}

// The bag's first card sold through its dialog ("seui", then "uit" in the same pass), then
// the slot tabs drawn over whatever list came.
void sellAndSwitchTabs() {
    for (CEquipmentSystemLayer* bag : TestHost::findAllOfKind<CEquipmentSystemLayer>()) {
        if (!bag->cards().empty()) bag->callSellOK(bag->cards()[0]->getZbID());
        TestHost::advanceSeconds(0.2);
        bag->onButton2Cliked(nullptr);
        bag->onButton4Cliked(nullptr);
        bag->onAllEquipButtonCliked(nullptr);
    }
}
// The black market's refresh ("rub") and each of its five buys ("bub"), tapped, with money
// enough for any price; the countdown runs on between them.
void refreshAndBuyEverything() {
    global_SilverCoins = "100000";
    global_GoldCoins = "100000";
    for (DarkMarket* market : TestHost::findAllOfKind<DarkMarket>()) {
        for (const char* button : {"DarkRefreshBtn", "DarkPlayer1Buybtn", "DarkTrainerBuyBtn", "DarkPlayer2Buybtn",
                                   "DarkEquip1BuyBtn", "DarkEquip2BuyBtn"}) {
            TestHost::tapNode(TestHost::findByName(button, market));
            TestHost::advanceSeconds(0.5);
        }
    }
}

// The first card's strengthening page: one normal and one lucky step ("stu"), then back (the
// bag's "uit" on its one-second handler).
void strengthenTwice() {
    global_SilverCoins = "100000";
    global_GoldCoins = "100000";
    for (CEquipmentSystemLayer* bag : TestHost::findAllOfKind<CEquipmentSystemLayer>()) {
        if (bag->cards().empty()) continue;
        bag->cards()[0]->onStrenghenButtonCliked(nullptr);
        for (CStrenghenPage* page : TestHost::findAllOfKind<CStrenghenPage>()) {
            page->onNormalStrenghenButtonCliked(nullptr);
            TestHost::advanceSeconds(0.2);
            page->onLucklyStrenghenButtonCliked(nullptr);
            TestHost::advanceSeconds(0.2);
            page->onBackCliked(nullptr);
        }
    }
}
// The bag as the first player's knee slot picker over the city, as the roster opens it.
void openSlotPicker() {
    cityOnStage();
    if (auto* city = running<MainCityLayer>()) {
        ScreenLayer* bag = equipment::showBag({1, 3, "qy0001"});
        if (bag) city->addChild(bag, 9);
    }
}
// Every card's put-on ("wui", read a second later).
void putEveryPieceOn() {
    for (CEquipmentSystemLayer* bag : TestHost::findAllOfKind<CEquipmentSystemLayer>())
        for (CEquipmentSystemSubLayer* card : bag->cards()) card->onEquipButtonCliked(nullptr);
}
// The turntable's free spin, its lamps run out, then a paid spin ("dly" twice).
void spinTwice() {
    press("LuckyFreeBtn");
    TestHost::advanceSeconds(6.0);
    press("LuckyChargeBtn");
}

// The ten-card draw ("pdw"), its cards turned over and the result view paged; then one more
// card from the view.
void drawTenThenOnceMore() {
    global_GoldCoins = "100000";
    for (LuckyMallSystem* lottery : TestHost::findAllOfKind<LuckyMallSystem>())
        TestHost::tapNode(TestHost::findByName("DrawTenMenu", lottery));
    TestHost::advanceSeconds(5.5);
    for (PlayerContentSystem* view : TestHost::findAllOfKind<PlayerContentSystem>()) {
        TestHost::tapNode(TestHost::findByName("rightMenu", view));
        TestHost::tapNode(TestHost::findByName("leftMenu", view));
        TestHost::tapNode(TestHost::findByName("oneTimeMenu", view));
    }
}
// A stamina refill and a bench seat, each confirmed ("aut", "abv").
void buyStaminaAndASeat() {
    global_UserCurentPhysicalStrength = "10";
    lockPlayerNum = 2;
    tibuweiNum = 3;
    costForLockPlayerSeat = "4-100|5-200";
    for (const char* button : {"BuyPhysicalMenu", "BuyBenchMenu"}) {
        for (SuperMarketSystem* hub : TestHost::findAllOfKind<SuperMarketSystem>())
            TestHost::tapNode(TestHost::findByName(button, hub));
        TestHost::advanceSeconds(0.2);
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) TestHost::tapNode(TestHost::findByName("sureMenu", box));
        TestHost::advanceSeconds(0.5);
    }
}

// Every claim button tapped ("rucz", each answered inside the send), then the recharge button.
void claimEveryPack() {
    for (RechargePresent* page : TestHost::findAllOfKind<RechargePresent>()) {
        eng::RefGuard keep(page);
        for (int i = 1; i <= 6; ++i) TestHost::tapNode(TestHost::findByName("Btn_Present_Reward_" + std::to_string(i), page));
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>(page)) box->removeFromParent();
        TestHost::tapNode(TestHost::findByName("rechargeButton", page));
    }
}
// Today's button ("rugp"), then the message's OK, which may close the page.
void claimToday() {
    for (SevenDaysPackageSystem* page : TestHost::findAllOfKind<SevenDaysPackageSystem>()) {
        eng::RefGuard keep(page);
        for (int d = 1; d <= 7; ++d) TestHost::tapNode(TestHost::findByName("DayMenu" + std::to_string(d), page));
        TestHost::tapNode(TestHost::findByName("middleSureMenu", page));
    }
}

// A gold purchase page over the city, as the shop hub opens it ("ao" goes to the account server).
template <const char* name>
void goldPageOverCity() {
    cityOnStage();
    global_LoginName = "360_1001";
    global_serverKey = "s1";
    if (auto* city = running<MainCityLayer>()) pages::open(name, pages::Opener{city, &global_bIsSecondLayerOpen, true});
}
constexpr char kGoldPurchase[] = "RechargeSystem360";
constexpr char kChannelPurchase[] = "RechargeSystemBR";
// Two tiers ordered one after the other (the second once the first reply is handled).
void orderTwoTiers() {
    for (const char* button : {"buyMenu4", "buyMenu7"}) {
        press(button);
        TestHost::advanceSeconds(0.3);
    }
}
// The payment-method scene for the 5-yuan tier.
void openPaymentMethods() {
    loggedIn();
    global_nChargeMoney = 5;
    run(MultiRechargeSystem::ShowMultiRechargeSystem());
}
void orderByAlipayTwice() {
    for (int i = 0; i < 2; ++i) {
        press("alipayMenu");
        TestHost::advanceSeconds(0.3);
    }
}
// The phone-card form: an operator, both boxes typed, confirmed.
void openPhoneCardForm() {
    loggedIn();
    run(SpecificRechargeSystem::ShowSpecificRechargeSystem());
}
void fillAndConfirm() {
    press("dianxinMenu");
    for (int tag : {SpecificRechargeSystem::kNumberTag, SpecificRechargeSystem::kPasswordTag}) {
        if (auto* box = dynamic_cast<eng::EditBox*>(TestHost::findByTag(tag))) {
            box->beginEditing();
            eng::EditBox::typeText("12&=% 34");
            eng::EditBox::pressReturn();
        }
    }
    press("sureMenu");
}

}  // namespace

const std::vector<FuzzScreen>& fuzzScreens() {
    // One line per screen: name (the first line of its seeds), open, next, seconds. A page
    // over the main city opens with pageOverMainCity<&MainCityLayer::itsOpener>.
    static const std::vector<FuzzScreen> screens{
        {"login360", openLogin360, enterFrom360, 1.5},
        {"rizuzev", openRizUzev, enterFromRizUzev, 1.5},
        {"account_login", openAccountLogin, logInByAccount, 1.5},
        {"registration", openRegistration, nullptr, 1.5},
        {"server_list", openServerList, nullptr, 1.5},
        {"enter_game", openEnterGame, nullptr, 1.5},
        {"team_creation", openTeamCreation, createClub, 1.5},
        {"main_city", openMainCity, nullptr, 3.0},
        {"chat", pageOverMainCity<&MainCityLayer::chatSystemMenuAction>, postChatLine, 5.5},
        {"friend_list", openFriendList, reloadFriendList, 1.5},
        {"cards", pageOverMainCity<&MainCityLayer::UnusedPlayerSystemAction>, useFirstCard, 1.5},
        {"player_information", openPlayerInformation, takeOffAgain, 1.5},
        {"lineup", pageOverMainCity<&MainCityLayer::LineUpSystemAction>, saveLineup, 1.5},
        {"friend_search", openFriendSearch, addFoundClub, 1.5},
        {"friend_actions", openFriendActions, deleteAgain, 1.5},
        {"pre_match", openPreMatch, nullptr, 3.0},
        {"replay", openReplay, nextQuarter, 2.0},
        {"tactics", pageOverMainCity<&MainCityLayer::TacticsSystemAction>, upgradeFirstTactic, 1.5},
        {"tactic_detail", openTacticDetail, upgradeAgainFromTheDialog, 1.5},
        {"strength", pageOverMainCity<&MainCityLayer::zhandouliAction>, openStrengthDetails, 1.5},
        {"roster", pageOverMainCity<&MainCityLayer::PlayerSystemAction>, takeOffSelected, 1.5},
        {"player_card", pageOverMainCity<&MainCityLayer::PlayerSystemAction>, reloadCard, 1.5},
        {"career_map", pageOverMainCity<&MainCityLayer::CareerRoadSystemAction>, careerGiftAndReload, 1.5},
        {"career_stage", openCareerStage, collectAndRefill, 1.5},
        {"ladder", openLadder, rewardAndReload, 1.5},
        {"ladder_challenge", openLadder, challengeOrBuy, 3.0},
        {"ladder_shop", openLadder, buyInTheShop, 1.5},
        {"strength_quarter", pageOverMainCity<&MainCityLayer::zhandouliAction>, openQuarterDetail, 1.5},
        {"strength_tactics", pageOverMainCity<&MainCityLayer::zhandouliAction>, openTacticsBonus, 1.5},
        {"stage_match", openStageMatch, stageMatchNextQuarter, 2.0},
        {"result_window", openStageMatch, stageMatchToTheResult, 1.5},
        {"card_picker", openCardPicker, pickTwoAndHandBack, 1.5},
        {"level_up", pageOverMainCity<&MainCityLayer::PlayerLevelUpSystemAction>, feedServersChoice, 1.5},
        {"promotion", pageOverMainCity<&MainCityLayer::PromotedSystemAction>, promoteWithServersChoice, 1.5},
        {"sports_hall", openSportsHall, refreshAndCollect, 2.5},
        {"training_centre", openTrainingCenter, refreshAndCollect, 2.5},
        {"equipment_bag", pageOverMainCity<&MainCityLayer::EquipmentSystemAction>, sellAndSwitchTabs, 1.5},
        {"equipment_strengthen", pageOverMainCity<&MainCityLayer::EquipmentSystemAction>, strengthenTwice, 2.5},
        {"equipment_picker", openSlotPicker, putEveryPieceOn, 2.5},
        {"lottery", pageOverMainCity<&MainCityLayer::FriendSystemAction>, drawTenThenOnceMore, 2.5},
        {"shop_hub", pageOverMainCity<&MainCityLayer::MallSystemAction>, buyStaminaAndASeat, 2.0},
        {"black_market", pageOverMainCity<&MainCityLayer::SportHallSystemAction>, refreshAndBuyEverything, 1.5},
        {"turntable", pageOverMainCity<&MainCityLayer::LuckpanAction>, spinTwice, 6.0},
        {"recharge_rewards", pageOverMainCity<&MainCityLayer::freeBackAction>, claimEveryPack, 1.5},
        {"seven_days", pageOverMainCity<&MainCityLayer::LoginGiftAction>, claimToday, 1.5},
        {"missions", pageOverMainCity<&MainCityLayer::WealClubSystemAction>, claimEachMission, 1.5},
        {"gift_code", pageOverMainCity<&MainCityLayer::PresentExchangeAction>, redeemACode, 1.5},
        {"gold_purchase", goldPageOverCity<kGoldPurchase>, orderTwoTiers, 1.5},
        {"channel_purchase", goldPageOverCity<kChannelPurchase>, orderTwoTiers, 1.5},
        {"payment_methods", openPaymentMethods, orderByAlipayTwice, 1.5},
        {"phone_card_form", openPhoneCardForm, fillAndConfirm, 1.0},
    };
    return screens;
}
