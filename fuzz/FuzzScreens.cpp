// Each screen as the fuzz target builds it over the package. A new page adds one line to the
// table at the end of this file (and its seeds under corpus/screens/, named after the entry).
#include "FuzzScreens.h"
#include "ChatSystem/ChatSystem.h"
#include "Director.h"
#include "EditBox.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameSystem.h"
#include "LoginSystem/LoginSystem.h"
#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/Friend/CFriend.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/card/CardProp.h"
#include "MessageBuy/MessageBuy.h"
#include "NotificationCenter.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerInformation.h"
#include "TestHost.h"
#include "Transition.h"

using eng::TestHost;

namespace {

// The screen of the running scene, once no transition runs.
template <class T>
T* running() {
    eng::Scene* s = eng::Director::shared()->getRunningScene();
    if (!s || dynamic_cast<eng::TransitionScene*>(s) || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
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

// A tactic chosen and the lineup closed: the change is saved ("ulp").
void saveLineup() {
    for (SetLineupSystem* page : TestHost::findAllOfKind<SetLineupSystem>()) {
        page->TacticalAction2(nullptr);
        page->LineupCloseAction(nullptr);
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
    popup->chubeiMenuAction(nullptr);
}
void takeOffAgain() {
    for (PlayerInformation* popup : TestHost::findAllOfKind<PlayerInformation>()) popup->chubeiMenuAction(nullptr);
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
    };
    return screens;
}
