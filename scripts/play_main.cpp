// Headless play driver: starts the stand-in servers (or takes the account server it is
// given), boots the engine as the host would and plays the login road on the virtual clock
// the way a player would, printing one line per event on stdout. Engine and server log
// lines go to stderr.
#include "EntryPoints.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoadingBarSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "ChatSystem/ChatSystem.h"
#include "EditBox.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "tianti/HighLadder.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "PlayerSystem/PlayerSystem.h"
#include "Equipment/EquipmentCard.h"
#include "Equipment/EquipmentItems.h"
#include "Equipment/EquipmentSystemLayer.h"
#include "Equipment/StrenghenPage.h"
#include "ODSocket.h"
#include "RechargeSystem/Recharge360/RechargeSystem360.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "PlayerSystem/PlayerContentSystem.h"
#include "SuperMarketSystem/SuperMarketSystem.h"
#include "FightingSystem/FightingSystem.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "WealClubSystem/WealClubSystem.h"
#include "MainCityLayer/card/CardProp.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "ScreenLayer.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "PageKit.h"
#include <algorithm>
#include "PluginTestControl.h"
#include "ProtocolIAP.h"
#include "ProtocolUser.h"
#include "RequestEnvelope.h"
#include "PlayStandIns.h"
#include "StageWatcher.h"
#include "TestHost.h"
#include "TouchDispatcher.h"
#include "Transition.h"
#include "UserDefault.h"
#include "play_usage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/socket.h>
#include <vector>
#include <ctime>
#include <iostream>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>

#ifndef BM_RESOURCES_DIR
#define BM_RESOURCES_DIR "resources"
#endif
#ifndef BM_WRITABLE_DIR
#define BM_WRITABLE_DIR "writable"
#endif

namespace {

// The same text as scripts/play's own --help (scripts/play_usage.txt).
const char* const kUsage = kPlayUsageText;

struct Options {
    std::string accountServer;
    bool newAccount = false;
    double seconds = 600.0;
    std::string secretsFile;
    std::string writable = BM_WRITABLE_DIR;
};

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// HOST:PORT with HOST a name or a dotted address (the client connects over IPv4 only), PORT
// 1..65535.
bool validHostPort(const std::string& s) {
    size_t colon = s.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = s.substr(0, colon), port = s.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    long p = std::strtol(port.c_str(), nullptr, 10);
    if (p < 1 || p > 65535) return false;
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '-' || host.front() == '.' || host.back() == '-') return false;
    for (char c : host)
        if (!isHostChar(c)) return false;
    return true;
}

// 0: go on; otherwise the exit status (after --help or a usage error).
int parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](const char* what) -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                std::cerr << "bm_play: " << a << " needs " << what << "\n" << kUsage;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return -1;
        } else if (a == "--account-server") {
            if (!take("HOST:PORT")) return 2;
            if (!validHostPort(value)) {
                std::cerr << "bm_play: --account-server wants HOST:PORT (port 1-65535), got '" << value << "'\n";
                return 2;
            }
            opt.accountServer = value;
        } else if (a == "--new-account" && !hasValue) {
            opt.newAccount = true;
        } else if (a == "--seconds") {
            if (!take("a number of seconds")) return 2;
            char* end = nullptr;
            errno = 0;
            double s = std::strtod(value.c_str(), &end);
            if (value.empty() || *end || errno || !(s > 0) || s > 86400) {
                std::cerr << "bm_play: --seconds wants a number above 0 (at most 86400), got '" << value << "'\n";
                return 2;
            }
            opt.seconds = s;
        } else if (a == "--secrets-to") {
            if (!take("a file")) return 2;
            opt.secretsFile = value;
        } else if (a == "--writable") {
            if (!take("a folder")) return 2;
            if (value.empty()) {
                std::cerr << "bm_play: --writable wants a folder\n";
                return 2;
            }
            opt.writable = value;
        } else {
            std::cerr << "bm_play: unknown argument '" << argv[i] << "'\n" << kUsage;
            return 2;
        }
    }
    return 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reports each message box when it appears.
class MessageWatcher {
public:
    explicit MessageWatcher(play::StageWatcher::Sink sink) : sink_(std::move(sink)) {}
    void install() {
        eng::Director::shared()->addFrameHook("play.message-watcher", [this] { check(); });
    }
    void uninstall() { eng::Director::shared()->removeFrameHook("play.message-watcher"); }
    void check() {
        std::set<const MyMessageBox*> now;
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) {
            now.insert(box);
            if (!seen_.count(box)) sink_("message: " + box->getMessageText());
        }
        seen_.swap(now);
    }

private:
    play::StageWatcher::Sink sink_;
    std::set<const MyMessageBox*> seen_;
};

// The screen the player sees, once no transition runs: the running scene's first layer.
eng::Node* settledScreen() {
    eng::Scene* scene = eng::Director::shared()->getRunningScene();
    if (!scene || dynamic_cast<eng::TransitionScene*>(scene) || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

void tapAt(const eng::Point& p) {
    eng::Director::shared()->queueInput([p] {
        eng::TouchDispatcher::shared().touchBegan(0, p);
        eng::TouchDispatcher::shared().touchEnded(0, p);
    });
}

void tapOn(eng::Node* node) { tapAt(eng::TestHost::screenCentre(node)); }

// A finger put down at `from`, moved to `to` in a few steps and lifted there.
void dragFromTo(const eng::Point& from, const eng::Point& to) {
    eng::Director::shared()->queueInput([from, to] {
        eng::TouchDispatcher::shared().touchBegan(0, from);
        for (int i = 1; i <= 4; ++i) eng::TouchDispatcher::shared().touchMoved(0, from + (to - from) * (i / 4.0f));
        eng::TouchDispatcher::shared().touchEnded(0, to);
    });
}

bool busyShown(eng::Node* screen) {
    for (LoadingBarSystem* busy : eng::TestHost::findAllOfKind<LoadingBarSystem>(screen))
        if (busy->isShown()) return true;
    return false;
}

// Plays the road as a player would: waits for each screen to be ready and taps on.
class Player {
public:
    // True once the road's end, the main city, is the running scene.
    bool step() {
        eng::Node* screen = settledScreen();
        if (!screen) return false;
        if (auto* city = dynamic_cast<MainCityLayer*>(screen)) return inMainCity(city);
        if (auto* ladder = dynamic_cast<CHighLadder*>(screen)) return inLadder(ladder);
        if (screen == lastTapped_) return false;
        if (auto* login = dynamic_cast<LoginSystem360*>(screen)) {
            // Logged in: the reply named the current server and the indicator is down.
            if (m_bIfHaveLogin || !m_servArray || login->isBusyShown()) return false;
            if (eng::Node* button = eng::TestHost::findByName("serverMenu", login)) tap(screen, button);
        } else if (auto* list = dynamic_cast<ServerSelectSystem*>(screen)) {
            if (list->isBusyShown()) return false;
            eng::Node* target = list->rows() && list->rows()->count() > 0
                                    ? static_cast<eng::Node*>(list->rows()->objectAtIndex(0))
                                    : eng::TestHost::findByName("enterMenu", list);
            if (target) tap(screen, target);
        } else if (auto* team = dynamic_cast<SelectPlayerStarSystem*>(screen)) {
            // The random name has come back: create the club with it and the first badge.
            if (busyShown(team) || team->clubName().empty()) return false;
            if (eng::Node* button = eng::TestHost::findByName("EnterTheGameMenu", team)) tap(screen, button);
        }
        return false;
    }

    // The main city sends its first profile refresh once a page opened from it has closed.
    void requestSent(const std::string& command) {
        if (command == "abo") refreshed_ = true;
        if (command == "abo") ++abosSeen_;
        if (command == "abo" && career_ == Career::Leaving) cityRefreshed_ = true;
        if (command == "rc" && chat_ == Chat::Sent) polledAfterSend_ = true;
    }

private:
    static constexpr const char* kChatLine = "大家好";
    enum class Chat { Closed, Opening, Typing, Sent, Closing, Done };
    enum class Career { Closed, Map, City, Match, Replay, Result, Stage, MapAgain, Leaving, Done };
    Career career_ = Career::Closed;
    int careerFrames_ = 0;
    int stageBefore_ = 0, clearedBefore_ = 0;
    bool won_ = false, cityRefreshed_ = false;

    // Opens one page once the city's timer runs, closes it, and once the profile refresh
    // that follows has gone out opens the chat (where its button is enabled), posts a line,
    // waits for it to come back from the server and closes the chat. The page is the card
    // inventory once the tutorial is over, else the one the guide enables.
    bool inMainCity(MainCityLayer* city) {
        if (beginnerGuideFlag < kGuideOver && pageOpened_) return careerRoad(city) && scoutRoad(city);
        if (refreshed_)
            return lineupRoad(city) && tacticsRoad(city) && strengthRoad(city) && chatRoad(city) && rosterRoad(city) &&
                   developmentRoad(city) && equipmentRoad(city) && missionsRoad(city) && careerRoad(city) &&
                   ladderRoad(city);
        // Once the city's one-second timer has started (it counts the seconds online).
        if (!pageOpened_ && zaixianTime < 1) return false;
        if (beginnerGuideFlag >= kGuideOver) inCardInventory(city);
        else inGuidedPage(city);
        return false;
    }

    // A new club's guide first shows a message panel: touch it away like a player, then take
    // the one button the guide enables: the career road, whose tutorial match is the road's end.
    void inGuidedPage(MainCityLayer* city) {
        if (city->guidePanelShown()) {
            if (!panelTouched_) tapAt(eng::Point(480, 250));
            panelTouched_ = true;
            return;
        }
        auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("middleMenu1", city));
        if (button && button->isEnabled()) pageOpened_ = true;
    }

    template <class T>
    static T* childOfKind(eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // The replay at its highest speed: its speed button every ten frames until then.
    static void speedUp(CBattlePage* replay, int frames) {
        if (replay->speed() < 4 && frames % 10 == 9)
            if (eng::Node* speed = eng::TestHost::findByName("speedButton", replay)) tapOn(speed);
    }
    // OK once it answers; after a win the first OK turns a card over. While the guide holds
    // OK back, a touch on the first card turns it over.
    static void answerResult(CGameReward* result, int frames) {
        if (!result->okActive() || frames % 30 != 29) return;
        auto* ok = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("OK", result));
        eng::Node* card = result->getChildByTag(CGameReward::kFirstCardTag);
        if (ok && ok->isEnabled()) tapOn(ok);
        else if (card && !result->cardTurned()) tapOn(card);
    }

    // The career road: the map, the city to play next, its current stage's match through the
    // pre-match page, the whole replay at the highest speed and the result window; back on the
    // stage page (moved on after a win) and the map (which asks for the road again), and back
    // to the main city, whose profile refresh ends the road.
    bool careerRoad(MainCityLayer* city) {
        CreerRoadSystem* map = childOfKind<CreerRoadSystem>(city);
        CreerRoadSub* stage = map ? map->subPage() : nullptr;
        CBattlePage* replay = childOfKind<CBattlePage>(stage);
        CGameReward* result = childOfKind<CGameReward>(stage);
        ++careerFrames_;
        auto next = [this](Career c) {
            career_ = c;
            careerFrames_ = 0;
        };
        auto closeMenu = [](eng::Node* page) {
            auto* item = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("closeMenu", page));
            return item && item->isEnabled() && item->isVisible() ? item : nullptr;
        };
        switch (career_) {
        case Career::Closed: {
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("middleMenu1", city));
            if (!button || !button->isEnabled()) return false;
            tapOn(button);
            next(Career::Map);
            return false;
        }
        case Career::Map:
            // Once the strip has come and slid in.
            if (!map || map->isBusyShown() || map->cards().empty()) {
                careerFrames_ = 0;
                return false;
            }
            if (careerFrames_ < 30) return false;
            stageBefore_ = map->currentStage();
            clearedBefore_ = map->clearedCities();
            tapOn(map->cards().at(static_cast<std::size_t>(
                std::min(map->clearedCities(), static_cast<int>(map->cards().size()) - 1))));
            next(Career::City);
            return false;
        case Career::City:
            // Once the slots have flown in.
            if (!stage || stage->slots().empty() || careerFrames_ < 60) return false;
            tapOn(stage->slots().at(static_cast<std::size_t>(
                std::min(std::max(stage->currentStage(), 0), static_cast<int>(stage->slots().size()) - 1))));
            next(Career::Match);
            return false;
        case Career::Match:
            if (replay) next(Career::Replay);
            return false;
        case Career::Replay:
            if (replay) {
                speedUp(replay, careerFrames_);
                return false;
            }
            if (result) next(Career::Result);
            return false;
        case Career::Result:
            if (result) {
                won_ = result->won();
                answerResult(result, careerFrames_);
                return false;
            }
            next(Career::Stage);
            return false;
        case Career::Stage:
            // The way back opens once the stage page has handled the result.
            if (!stage || careerFrames_ < 30) return false;
            if (eng::Node* close = closeMenu(stage)) {
                tapOn(close);
                next(Career::MapAgain);
            }
            return false;
        case Career::MapAgain:
            if (!map || stage || map->isBusyShown() || careerFrames_ < 30) return false;
            // A won stage moved the road on; the tutorial's road is told by its guide steps.
            if (won_ && beginnerGuideFlag >= kGuideOver && map->currentStage() == stageBefore_ &&
                map->clearedCities() == clearedBefore_) {
                std::cerr << "bm_play: the career road did not move on after a won stage\n";
                careerStuck_ = true;
            }
            if (eng::Node* close = closeMenu(map)) {
                tapOn(close);
                next(Career::Leaving);
            }
            return false;
        case Career::Leaving:
            if (map || !cityRefreshed_) return false;
            next(Career::Done);
            return true;
        case Career::Done: return true;
        }
        return true;
    }

    // A new club's first scout, as the guide leads: the city's panel touched away, the shop
    // hub, the lottery (its panel touched away) and its free draw, the result view (its panel
    // touched away) and back, the lottery's back and the hub's close; then the lineup the guide
    // leads to at the next step and its open cell, whose card bag must hold the drawn card.
    enum class Scout { Panel, Hand, Hub, Lottery, Draw, Result, LotteryBack, HubClose, Lineup, Bag, Done };
    Scout scout_ = Scout::Panel;
    int scoutFrames_ = 0;

    template <class T>
    static T* onlyOne() {
        auto found = eng::TestHost::findAllOfKind<T>();
        return found.size() == 1 ? found[0] : nullptr;
    }
    static eng::MenuItem* enabledItem(const char* name, eng::Node* page) {
        auto* item = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(name, page));
        return item && item->isEnabled() && item->isVisible() ? item : nullptr;
    }

    bool scoutRoad(MainCityLayer* city) {
        ++scoutFrames_;
        auto next = [this](Scout s) {
            scout_ = s;
            scoutFrames_ = 0;
        };
        auto* hub = onlyOne<SuperMarketSystem>();
        auto* lottery = onlyOne<LuckyMallSystem>();
        auto* view = onlyOne<PlayerContentSystem>();
        switch (scout_) {
        case Scout::Panel:
            // Only a club at the first scout; its panel comes with the city's refresh.
            if (beginnerGuideFlag != 2) {
                next(Scout::Done);
                return true;
            }
            if (!city->guidePanelShown()) return false;
            tapAt(eng::Point(480, 250));
            next(Scout::Hand);
            return false;
        case Scout::Hand:
            if (eng::MenuItem* shop = enabledItem("middleMenu5", city)) {
                tapOn(shop);
                next(Scout::Hub);
            }
            return false;
        case Scout::Hub:
            if (!hub || hub->isBusyShown() || !hub->guideArrow()) return false;
            if (eng::MenuItem* draw = enabledItem("LuckyDrawMenu", hub)) {
                tapOn(draw);
                next(Scout::Lottery);
            }
            return false;
        case Scout::Lottery:
            // The guide's panel first: touched away, it lets the free draw a moment later.
            if (!lottery || lottery->isBusyShown() || scoutFrames_ < 30) return false;
            if (scoutFrames_ == 30) tapAt(eng::Point(480, 250));
            if (scoutFrames_ < 90) return false;
            if (eng::MenuItem* one = enabledItem("DrawOneMenu", lottery)) {
                tapOn(one);
                next(Scout::Draw);
            }
            return false;
        case Scout::Draw:
            // The deal and the reveal run until the result view opens over the lottery.
            if (!view) return false;
            if (lottery && lottery->drawnCards() && lottery->drawnCards()->count() > 0)
                if (auto* card = dynamic_cast<eng::Dictionary*>(lottery->drawnCards()->objectAtIndex(0)))
                    drawnCard_ = kit::leaf(card, "pk");
            next(Scout::Result);
            return false;
        case Scout::Result:
            if (!view) return false;
            if (scoutFrames_ == 30) tapAt(eng::Point(480, 250));
            if (scoutFrames_ < 90) return false;
            if (eng::MenuItem* back = enabledItem("backMenu", view)) {
                tapOn(back);
                next(Scout::LotteryBack);
            }
            return false;
        case Scout::LotteryBack:
            if (view || !lottery || beginnerGuideFlag != 3 || scoutFrames_ < 30) return false;
            if (eng::MenuItem* back = enabledItem("BackMenu", lottery)) {
                tapOn(back);
                next(Scout::HubClose);
            }
            return false;
        case Scout::HubClose:
            if (lottery || !hub || !hub->guideArrow() || scoutFrames_ < 30) return false;
            if (eng::MenuItem* close = enabledItem("closeMenu", hub)) {
                tapOn(close);
                next(Scout::Lineup);
            }
            return false;
        case Scout::Lineup:
            // At the next step the city lets only its lineup button.
            if (hub) return false;
            if (eng::MenuItem* lineup = enabledItem("DownMenu1", city)) {
                tapOn(lineup);
                next(Scout::Bag);
            }
            return false;
        case Scout::Bag: {
            auto* page = onlyOne<SetLineupSystem>();
            auto* bag = onlyOne<CCardProp>();
            if (!bag) {
                if (page && !page->isBusyShown() && !page->openCells().empty() && scoutFrames_ % 60 == 59)
                    tapOn(page->openCells().front());
                return false;
            }
            // Its list in (the club has its starting cards at least), or long enough to say none came.
            if (bag->playerCards().empty() && scoutFrames_ < 600) return false;
            bool held = false;
            for (const auto& card : bag->playerCards()) held = held || (!drawnCard_.empty() && card.key == drawnCard_);
            if (!held) {
                std::cerr << "bm_play: the card bag did not hold the drawn card '" << drawnCard_ << "'\n";
                drawnCardLost_ = true;
            }
            next(Scout::Done);
            return true;
        }
        case Scout::Done: return true;
        }
        return true;
    }

    // The ladder, a scene of its own: once its list is in, the club just above (or the first
    // that may be challenged) through its popup, the whole match and the result window; once
    // the list has reloaded, its back button to a new main city, which ends the road.
    enum class Ladder { Closed, Opening, Popup, Match, Replay, Result, Reload, Leaving, Done };
    Ladder ladder_ = Ladder::Closed;
    int ladderFrames_ = 0;

    bool ladderRoad(MainCityLayer* city) {
        switch (ladder_) {
        case Ladder::Closed:
            // The ladder opens from club level 20; a lower club's road ends without it.
            if (kit::number(global_UserLevel) < 20) {
                ladder_ = Ladder::Done;
                return true;
            }
            if (eng::Node* button = eng::TestHost::findByName("middleMenu2", city)) tapOn(button);
            ladder_ = Ladder::Opening;
            ladderFrames_ = 0;
            return false;
        case Ladder::Leaving:
            ladder_ = Ladder::Done;
            return true;
        case Ladder::Done: return true;
        default: return false;
        }
    }

    bool inLadder(CHighLadder* page) {
        ++ladderFrames_;
        auto next = [this](Ladder l) {
            ladder_ = l;
            ladderFrames_ = 0;
        };
        CBattlePage* replay = childOfKind<CBattlePage>(page);
        CGameReward* result = childOfKind<CGameReward>(page);
        switch (ladder_) {
        case Ladder::Opening: {
            if (page->isBusyShown() || page->rows().empty() || ladderFrames_ < 30) return false;
            // The row just above the club's, else the first the club may challenge.
            int pick = -1;
            for (int j = static_cast<int>(page->rows().size()) - 1; j >= 0 && pick < 0; --j)
                if (j != page->ownIndex() && !(page->ownRank() > 9 && j <= 2)) pick = j;
            if (page->ownRank() > 9 && page->rows().size() > 4) pick = 4;
            if (pick < 0) return false;
            eng::Node* target = page->container()->getChildByTag(CHighLadder::kTouchTargetTag + pick);
            page->scrollView()->setContentOffset(eng::Point(0, -target->getPositionY()), false);
            tapOn(target);
            next(Ladder::Popup);
            return false;
        }
        case Ladder::Popup:
            if (CFriendSubInfo* popup = childOfKind<CFriendSubInfo>(page)) {
                if (eng::Node* challenge = eng::TestHost::findByName("deleteButton", popup)) tapOn(challenge);
                next(Ladder::Match);
            }
            return false;
        case Ladder::Match:
            if (replay) next(Ladder::Replay);
            return false;
        case Ladder::Replay:
            if (replay) {
                speedUp(replay, ladderFrames_);
                return false;
            }
            if (result) next(Ladder::Result);
            return false;
        case Ladder::Result:
            if (result) {
                answerResult(result, ladderFrames_);
                return false;
            }
            next(Ladder::Reload);
            return false;
        case Ladder::Reload:
            if (page->isBusyShown() || page->rows().empty() || ladderFrames_ < 30) return false;
            if (eng::Node* back = eng::TestHost::findByName("btnBackMenu", page)) tapOn(back);
            next(Ladder::Leaving);
            return false;
        default: return false;
        }
    }

    // The card bag: once its cards are shown, one swipe to the left turns to page 2; then close.
    void inCardInventory(MainCityLayer* city) {
        if (!pageOpened_) {
            if (eng::Node* bag = eng::TestHost::findByName("DownMenu6", city)) {
                tapOn(bag);
                pageOpened_ = true;
            }
            return;
        }
        CCardProp* page = nullptr;
        for (eng::Node* c : city->getChildren())
            if ((page = dynamic_cast<CCardProp*>(c))) break;
        if (!page || pageClosed_) return;
        if (!swiped_) {
            if (page->tiles()->count() == 0 || page->pageCount() < 2) return;
            const eng::Point from(700, 200);
            eng::Director::shared()->queueInput([from] {
                eng::TouchDispatcher& touches = eng::TouchDispatcher::shared();
                touches.touchBegan(0, from);
                for (int i = 1; i <= 4; ++i) touches.touchMoved(0, eng::Point(from.x - 40.0f * static_cast<float>(i), from.y));
                touches.touchEnded(0, eng::Point(from.x - 160, from.y));
            });
            swiped_ = true;
        } else if (page->page() == 1) {
            if (eng::Node* back = eng::TestHost::findByName("back", page)) {
                tapOn(back);
                pageClosed_ = true;
            }
        }
    }

    // The lineup, twice: swap the PF and SF of the shown quarter by dragging and close (the
    // change is saved with "ulp"); then, opened again, the loaded lineup must hold the swap.
    bool lineupRoad(MainCityLayer* city) {
        if (lineupVisits_ == 2) return true;
        SetLineupSystem* page = nullptr;
        for (eng::Node* c : city->getChildren())
            if ((page = dynamic_cast<SetLineupSystem*>(c))) break;
        if (!page) {
            // The closed page is gone (a new one may take its address).
            lineupClosing_ = nullptr;
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DownMenu1", city));
            // A new club's guide keeps the lineup shut: nothing to play here.
            if (!button || !button->isEnabled()) return true;
            if (lineupTapped_ == lineupVisits_) {
                tapOn(button);
                ++lineupTapped_;
            }
            return false;
        }
        lineup::LineupModel& m = page->model();
        if (page->isBusyShown() || m.court(m.m_curQuarter).size() < lineup::kCourt || lineupClosing_ == page)
            return false;
        auto key = [&](int i) { return m.court(m.m_curQuarter)[i].at("playerkey"); };
        if (lineupVisits_ == 0) {
            if (swappedPf_.empty()) {
                swappedPf_ = key(1);
                swappedSf_ = key(3);
                dragFromTo(eng::TestHost::screenCentre(page->courtHead(1)), page->courtHome(3));
                return false;
            }
            if (key(1) != swappedSf_) return false;  // the drop lands next frame
        } else if (key(1) != swappedSf_ || key(3) != swappedPf_) {
            std::cerr << "bm_play: the saved lineup did not come back (PF " << key(1) << ", SF " << key(3) << ")\n";
            lineupLost_ = true;
        }
        ++lineupVisits_;
        lineupClosing_ = page;
        if (eng::Node* close = eng::TestHost::findByName("closeMenu", page)) tapOn(close);
        return false;
    }

    template <class Page>
    static Page* pageOn(MainCityLayer* city) {
        for (eng::Node* c : city->getChildren())
            if (auto* page = dynamic_cast<Page*>(c)) return page;
        return nullptr;
    }

    // A page behind a city button, opened once: 0 not yet, 1 tapped, 2 shown, 3 closed (or
    // its button kept shut by the guide). True once that part of the road is over.
    bool pageVisited(MainCityLayer* city, const char* button, bool shown, int& state) {
        if (shown) {
            state = 2;
            return false;
        }
        if (state == 0) {
            auto* item = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(button, city));
            if (!item || !item->isEnabled() || !item->isVisible()) {
                state = 3;
                return true;
            }
            tapOn(item);
            state = 1;
        } else if (state == 2) {
            state = 3;
        }
        return state == 3;
    }

    // The tactics page: once the list is shown, one level for the first tactic; once the
    // upgrade's notice has gone, close.
    bool tacticsRoad(MainCityLayer* city) {
        TacticalUpgradeSystem* page = pageOn<TacticalUpgradeSystem>(city);
        if (!page) return pageVisited(city, "DownMenu2", false, tactics_);
        pageVisited(city, "DownMenu2", true, tactics_);
        auto* upgrade = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("assaultMenu1", page));
        if (page->isBusyShown() || !upgrade || tacticsClosing_) return false;
        if (!tacticUpgraded_) {
            if (!upgrade->isEnabled()) return false;
            tapOn(upgrade);
            tacticUpgraded_ = true;
            return false;
        }
        if (!eng::TestHost::findAllOfKind<MyMessageBox>(page).empty()) return false;
        if (eng::Node* close = eng::TestHost::findByName("closeMenu", page)) tapOn(close);
        tacticsClosing_ = true;
        return false;
    }

    // The team strength page: once its figures are in, close.
    bool strengthRoad(MainCityLayer* city) {
        FightingSystem* page = pageOn<FightingSystem>(city);
        if (!page) return pageVisited(city, "DownMenu9", false, strength_);
        pageVisited(city, "DownMenu9", true, strength_);
        if (page->isBusyShown() || page->quarterEntries()->count() == 0 || strengthClosing_) return false;
        if (eng::Node* close = eng::TestHost::findByName("closeMenu", page)) tapOn(close);
        strengthClosing_ = true;
        return false;
    }

    bool chatRoad(MainCityLayer* city) {
        ChatSystem* chat = nullptr;
        for (eng::Node* c : city->getChildren())
            if ((chat = dynamic_cast<ChatSystem*>(c))) break;
        switch (chat_) {
        case Chat::Closed: {
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DownMenu19", city));
            // A new club's guide keeps the chat closed: the road ends with the refresh.
            if (!button || !button->isEnabled() || !button->isVisible()) return true;
            tapOn(button);
            chat_ = Chat::Opening;
            return false;
        }
        case Chat::Opening:
            if (!chat) return false;
            tapOn(chat->inputBox());
            chat_ = Chat::Typing;
            return false;
        case Chat::Typing:
            if (!chat || eng::EditBox::activeBox() != chat->inputBox()) return false;
            eng::EditBox::typeText(kChatLine);
            if (eng::Node* send = eng::TestHost::findByName("sendButton", chat)) tapOn(send);
            chat_ = Chat::Sent;
            return false;
        case Chat::Sent:
            // The line is back once a poll after the send has brought the player's own line.
            if (!chat || !polledAfterSend_ || !hasOwnLine(chat)) return false;
            if (eng::Node* close = eng::TestHost::findByName("closeButton", chat)) tapOn(close);
            chat_ = Chat::Closing;
            return false;
        case Chat::Closing:
            if (chat) return false;
            chat_ = Chat::Done;
            return true;
        case Chat::Done: return true;
        }
        return true;
    }

    // The roster: once the roster and the worn items are in, tap the second player's row; once
    // he is shown, close the page.
    bool rosterRoad(MainCityLayer* city) {
        // Done once it has closed: a later stop may open the roster again.
        if (rosterDone_) return true;
        PlayerSystem* page = nullptr;
        for (eng::Node* c : city->getChildren())
            if ((page = dynamic_cast<PlayerSystem*>(c))) break;
        if (!page) {
            if (rosterClosed_) return rosterDone_ = true;
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DownMenu5", city));
            // A new club's guide keeps the roster shut.
            if (!button || !button->isEnabled()) return true;
            if (!rosterOpened_) tapOn(button);
            rosterOpened_ = true;
            return false;
        }
        if (rosterClosed_ || page->isBusyShown() || m_socketFlag || page->playerRows()->count() < 2) return false;
        if (page->selectionIndex() != 1) {
            if (!rosterTapped_) {
                auto* row = dynamic_cast<eng::Dictionary*>(page->playerRows()->objectAtIndex(1));
                if (row) tapOn(dynamic_cast<eng::Node*>(row->objectForKey("sprite")));
                rosterTapped_ = true;
            }
            return false;
        }
        if (eng::Node* close = eng::TestHost::findByName("closeButton", page)) tapOn(close);
        rosterClosed_ = true;
        return false;
    }

    // Player development, from the roster: the second player is fed one player card on the
    // level-up page, then the player standing on his star cap is promoted with the first two
    // cards the picker offers; the roster, loaded again, must show the new level and stars.
    enum class Dev { Roster, LevelUp, Feed, Fed, Promote, Absorb, Promoted, Check, Done };
    bool developmentRoad(MainCityLayer* city) {
        if (dev_ == Dev::Done) return true;
        PlayerSystem* roster = pageOn<PlayerSystem>(city);
        if (!roster) {
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DownMenu5", city));
            if (!button || !button->isEnabled()) return true;
            if (!devOpened_) tapOn(button);
            devOpened_ = true;
            return false;
        }
        CPlayerUpgrade* upgrade = childOfKind<CPlayerUpgrade>(roster);
        CPlayerPromoteStep* promote = childOfKind<CPlayerPromoteStep>(roster);
        eng::Node* page = upgrade ? static_cast<eng::Node*>(upgrade) : promote;
        CBeSwallowedPage* picker = childOfKind<CBeSwallowedPage>(page);
        MyMessageBox* box = childOfKind<MyMessageBox>(picker ? picker : page);
        // A step at most every quarter second, so each answer and animation frame has landed.
        if (++devFrames_ < 15 || m_socketFlag || roster->isBusyShown()) return false;
        devFrames_ = 0;
        auto tapNamed = [](const char* name, eng::Node* in) {
            auto* item = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(name, in));
            if (item && item->isEnabled() && item->isVisible()) tapOn(item);
        };
        auto tile = [&](size_t i) {
            auto* t = picker && i < picker->tiles()->count() ? static_cast<CCardPropSub*>(picker->tiles()->objectAtIndex(i)) : nullptr;
            return t && t->getIsTouchable() ? t : nullptr;
        };
        switch (dev_) {
        case Dev::Roster: {
            if (roster->playerRows()->count() < 2) return false;
            if (roster->selectionIndex() != 1) {
                auto* row = dynamic_cast<eng::Dictionary*>(roster->playerRows()->objectAtIndex(1));
                if (row) tapOn(dynamic_cast<eng::Node*>(row->objectForKey("sprite")));
                return false;
            }
            fedKey_ = roster->currentPlayerKey();
            fedLevel_ = eng::intLeaf(roster->currentPlayer(), "dj").value_or(0);
            tapNamed("rightMenu1", roster);
            dev_ = Dev::LevelUp;
            return false;
        }
        case Dev::LevelUp:
            if (!upgrade) return false;
            if (!picker) {
                if (upgrade->chosenKeys().empty()) tapOn(eng::TestHost::findByName("smallHeadButton1", upgrade));
                else dev_ = Dev::Feed;
                return false;
            }
            if (box) {
                tapNamed("sureMenu", box);  // a card of grade b- or better asks first
            } else if (picker->pickedCount() == 0) {
                // The first player card: the coach cards come before the player cards.
                for (size_t i = 0; i < picker->tiles()->count(); ++i) {
                    CCardPropSub* t = tile(i);
                    if (!t || t->getType() != CCardPropSub::kPlayerCard) continue;
                    tapOn(t->getBackGroundSprite());
                    break;
                }
            } else {
                tapNamed("OK", picker);
            }
            return false;
        case Dev::Feed:
            tapNamed("update", upgrade);
            dev_ = Dev::Fed;
            return false;
        case Dev::Fed:
            // The success box ends the animation; then back to the roster, which loads again.
            if (!box) return false;
            tapNamed("middleSureMenu", box);
            tapNamed("back", upgrade);
            dev_ = Dev::Promote;
            return false;
        case Dev::Promote: {
            if (upgrade || !roster->players()) return false;
            // The player standing on his star cap (none: nothing to promote).
            int cap = -1;
            for (size_t i = 0; i < roster->players()->count(); ++i) {
                auto* p = dynamic_cast<eng::Dictionary*>(roster->players()->objectAtIndex(i));
                const int stars = eng::intLeaf(p, "ysc").value_or(0), level = eng::intLeaf(p, "dj").value_or(0);
                if (stars >= 1 && stars <= 4 && level == development::starCap(stars)) cap = static_cast<int>(i);
            }
            if (cap < 0 || static_cast<size_t>(cap) >= roster->playerRows()->count()) {
                dev_ = Dev::Check;
                return false;
            }
            if (roster->selectionIndex() != cap) {
                auto* row = dynamic_cast<eng::Dictionary*>(roster->playerRows()->objectAtIndex(static_cast<size_t>(cap)));
                if (row) tapOn(dynamic_cast<eng::Node*>(row->objectForKey("sprite")));
                return false;
            }
            promotedKey_ = roster->currentPlayerKey();
            tapNamed("rightMenu2", roster);
            dev_ = Dev::Absorb;
            return false;
        }
        case Dev::Absorb:
            if (!promote) return false;
            if (!picker) {
                if (promote->materials().empty()) tapOn(eng::TestHost::findByName("smallHeadButton1", promote));
                else {
                    tapNamed("playerPromoteStep1", promote);
                    dev_ = Dev::Promoted;
                }
                return false;
            }
            if (picker->pickedCount() < 2) {
                if (CCardPropSub* t = tile(static_cast<size_t>(picker->pickedCount()))) tapOn(t->getBackGroundSprite());
            } else {
                tapNamed("OK", picker);
            }
            return false;
        case Dev::Promoted:
            if (!box || box->getMessageText() != "恭喜您升星成功!") return false;
            tapNamed("middleSureMenu", box);
            tapNamed("back", promote);
            dev_ = Dev::Check;
            return false;
        case Dev::Check: {
            if (upgrade || promote) return false;
            // The roster as the world has it now.
            for (size_t i = 0; i < roster->players()->count(); ++i) {
                auto* p = dynamic_cast<eng::Dictionary*>(roster->players()->objectAtIndex(i));
                const std::string key = p ? p->valueForKey("bk")->getString() : std::string();
                if (key == fedKey_ && eng::intLeaf(p, "dj").value_or(0) > fedLevel_) levelShown_ = true;
                if (key == promotedKey_ && eng::intLeaf(p, "ysc").value_or(0) == 2) starsShown_ = true;
            }
            if (!levelShown_ || (!promotedKey_.empty() && !starsShown_)) {
                std::cerr << "bm_play: the roster did not show the level-up (" << fedKey_ << ") or the promotion ("
                          << promotedKey_ << ")\n";
                developmentLost_ = true;
            }
            tapNamed("closeButton", roster);
            dev_ = Dev::Done;
            return false;
        }
        case Dev::Done: return true;
        }
        return true;
    }

    // The missions: once the city's profile refresh has brought the header up to date, the
    // reward of the first strengthening (the equipment stop's) claimed; once the page is closed
    // and the next refresh is in, the header must show the silver more.
    enum class Mission { Closed, Fresh, Listed, Claimed, Closing, Refresh, Done };
    static constexpr const char* kMissionKey = "FL0005";
    static constexpr int kMissionSilver = 3000;
    bool missionsRoad(MainCityLayer* city) {
        auto* page = pageOn<WealClubSystem>(city);
        auto* silver = dynamic_cast<eng::LabelTTF*>(eng::TestHost::findByName("userSilverCoinLabel", city));
        switch (mission_) {
        case Mission::Closed:
            abosBefore_ = abosSeen_;
            mission_ = Mission::Fresh;
            return false;
        case Mission::Fresh: {
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("middleMenu4", city));
            if (!button || !button->isEnabled() || !button->isVisible() || !silver) return true;
            if (abosSeen_ == abosBefore_ || m_socketFlag) return false;
            silverBefore_ = std::atoll(silver->getString().c_str());
            tapOn(button);
            mission_ = Mission::Listed;
            return false;
        }
        case Mission::Listed: {
            if (!page || page->isBusyShown() || page->tiles().empty()) return false;
            for (std::size_t i = 0; i < page->sortedMissions().size(); ++i)
                if (page->sortedMissions()[i].key == kMissionKey) {
                    const eng::Point c = eng::TestHost::screenCentre(page->tiles()[i]);
                    eng::TestHost::tap(eng::Point(c.x + 60, c.y));
                    mission_ = Mission::Claimed;
                    return false;
                }
            std::cerr << "bm_play: the welfare club does not list " << kMissionKey << " as achieved\n";
            missionLost_ = true;
            mission_ = Mission::Closing;
            return false;
        }
        case Mission::Claimed:
            // Once the list has come again and the claim's notice has gone.
            if (!page || page->isBusyShown() || !eng::TestHost::findAllOfKind<MyMessageBox>(page).empty()) return false;
            mission_ = Mission::Closing;
            return false;
        case Mission::Closing:
            if (page) {
                page->CloseMenuAction(nullptr);
                return false;
            }
            abosBefore_ = abosSeen_;
            mission_ = Mission::Refresh;
            return false;
        case Mission::Refresh:
            if (abosSeen_ == abosBefore_ || m_socketFlag) return false;
            if (!silver || std::atoll(silver->getString().c_str()) != silverBefore_ + kMissionSilver) {
                std::cerr << "bm_play: the header did not show the mission's reward (silver "
                          << (silver ? silver->getString() : "?") << ", before " << silverBefore_ << ")\n";
                missionLost_ = true;
            }
            mission_ = Mission::Done;
            return true;
        case Mission::Done: return true;
        }
        return true;
    }

    // The equipment: the bag from the city, one strengthening of a piece nobody wears, back to
    // the bag once its list has come again; then the roster's player it opens on, the bag as picker
    // for that piece's slot puts it on him, and once the roster has reloaded his card shows it.
    enum class Equip { Closed, Bag, Strengthen, Strengthening, Charge, Paying, Charged, BagAgain, Roster, Picker, PuttingOn, Worn, Done };
    bool equipmentRoad(MainCityLayer* city) {
        auto* bag = pageOn<CEquipmentSystemLayer>(city);
        auto* roster = pageOn<PlayerSystem>(city);
        auto* picker = roster ? childOfKind<CEquipmentSystemLayer>(roster) : nullptr;
        switch (equip_) {
        case Equip::Closed: {
            auto* button = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DownMenu7", city));
            // A new club's guide keeps the bag shut.
            if (!button || !button->isEnabled() || !button->isVisible()) return true;
            tapOn(button);
            equip_ = Equip::Bag;
            return false;
        }
        case Equip::Bag: {
            if (!bag || bag->replyUi().isBusyShown() || bag->cards().empty()) return false;
            CEquipmentSystemSubLayer* card = cardOf(bag, "");
            if (!card) return equipmentStuck();
            piece_ = card->getZbID();
            pieceSlot_ = equipment::slotIndex(wornItem_);
            if (pieceSlot_ < 0) return equipmentStuck();
            tapOn(card->getStrenghenButtonSprite());
            equip_ = Equip::Strengthen;
            return false;
        }
        case Equip::Strengthen: {
            auto* page = bag ? childOfKind<CStrenghenPage>(bag) : nullptr;
            if (!page) return false;
            if (eng::Node* normal = eng::TestHost::findByName("normalStrengthenButton", page)) tapOn(normal);
            equip_ = Equip::Strengthening;
            return false;
        }
        case Equip::Strengthening: {
            auto* page = bag ? childOfKind<CStrenghenPage>(bag) : nullptr;
            if (!page || page->replyUi().isBusyShown()) return false;
            if (page->level() != 1) return equipmentStuck();
            // Its charge button: one gold product of the smallest tier.
            if (eng::Node* charge = eng::TestHost::findByName("chargeButton", page)) tapOn(charge);
            equip_ = Equip::Charge;
            return false;
        }
        case Equip::Charge: {
            auto found = eng::TestHost::findAllOfKind<RechargeSystem360>();
            if (found.size() != 1) return false;
            goldBefore_ = kit::number(global_GoldCoins);
            plugin::PluginTestControl::queuePayResult("IAPOnlineQH360", plugin::kPaySuccess, "ok");
            if (eng::Node* buy = eng::TestHost::findByName("buyMenu7", found[0])) tapOn(buy);
            equip_ = Equip::Paying;
            return false;
        }
        case Equip::Paying: {
            auto found = eng::TestHost::findAllOfKind<RechargeSystem360>();
            if (found.size() != 1) return false;
            RechargeSystem360* page = found[0];
            if (page->payMoney() != 0 || page->reply().isResolverScheduled() ||
                plugin::PluginTestControl::pendingResults() != 0)
                return false;
            goldBought_ = true;
            if (eng::Node* close = eng::TestHost::findByName("closeMenu", page)) tapOn(close);
            equip_ = Equip::Charged;
            return false;
        }
        case Equip::Charged: {
            auto* page = bag ? childOfKind<CStrenghenPage>(bag) : nullptr;
            if (!page || !eng::TestHost::findAllOfKind<RechargeSystem360>().empty()) return false;
            if (eng::Node* back = eng::TestHost::findByName("backButton", page)) tapOn(back);
            equip_ = Equip::BagAgain;
            return false;
        }
        case Equip::BagAgain: {
            // The list again, with the piece one level up.
            CEquipmentSystemSubLayer* card = bag ? cardOf(bag, piece_) : nullptr;
            if (!card || card->entry()->valueForKey("qh")->getString() != "1") return false;
            if (eng::Node* back = eng::TestHost::findByName("backButton", bag)) tapOn(back);
            equip_ = Equip::Roster;
            return false;
        }
        case Equip::Roster: {
            if (bag) return false;
            if (!roster) {
                if (!rosterAgain_)
                    if (eng::Node* button = eng::TestHost::findByName("DownMenu5", city)) tapOn(button);
                rosterAgain_ = true;
                return false;
            }
            // The player it opens on (the last of the roster, who wears nothing yet).
            if (roster->isBusyShown() || m_socketFlag || roster->selectionIndex() < 0) return false;
            static const char* const kSlotMenus[5] = {"capMenu", "shirtMenu", "cuffMenu", "kneeMenu", "shoesMenu"};
            if (eng::Node* slot = eng::TestHost::findByName(kSlotMenus[pieceSlot_], roster)) tapOn(slot);
            equip_ = Equip::Picker;
            return false;
        }
        case Equip::Picker: {
            if (!picker || picker->replyUi().isBusyShown()) return false;
            CEquipmentSystemSubLayer* card = cardOf(picker, piece_);
            if (!card) return false;
            tapOn(card->getEquipButtonSprite());
            equip_ = Equip::PuttingOn;
            return false;
        }
        case Equip::PuttingOn: {
            CEquipmentSystemSubLayer* card = picker ? cardOf(picker, piece_) : nullptr;
            if (!card || !card->putOnDisabled()) return false;
            if (eng::Node* back = eng::TestHost::findByName("backButton", picker)) tapOn(back);
            equip_ = Equip::Worn;
            return false;
        }
        case Equip::Worn: {
            if (!roster || picker || roster->isBusyShown() || m_socketFlag) return false;
            // The player's card shows the piece in its slot.
            eng::SpriteFrame* worn = eng::SpriteFrameCache::shared().spriteFrameByName(wornItem_ + ".png");
            static const char* const kSlotPictures[5] = {"capSprite", "shirtSprite", "cuffSprite", "kneeSprite", "shoesSprite"};
            auto* picture = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName(kSlotPictures[pieceSlot_], roster));
            if (!picture || !picture->isFrameDisplayed(worn)) return false;
            if (eng::Node* close = eng::TestHost::findByName("closeButton", roster)) tapOn(close);
            equip_ = Equip::Done;
            return false;
        }
        case Equip::Done: return !roster;
        }
        return true;
    }

    // The card of piece `id`, or with "" the first one nobody wears (its item kept).
    CEquipmentSystemSubLayer* cardOf(CEquipmentSystemLayer* bag, const std::string& id) {
        for (CEquipmentSystemSubLayer* card : bag->cards()) {
            const bool match = id.empty() ? card->getZbWearPlayerKey() == "none" : card->getZbID() == id;
            if (!match) continue;
            if (id.empty()) wornItem_ = card->entry()->valueForKey("ik")->getString();
            return card;
        }
        return nullptr;
    }

    // The road goes on without this part; the transcript shows what is missing.
    bool equipmentStuck() {
        std::cerr << "bm_play: the equipment bag had no piece to strengthen and put on\n";
        equip_ = Equip::Done;
        return false;
    }

    static bool hasOwnLine(ChatSystem* chat) {
        for (eng::Ref* r : *chat->messages()) {
            auto* line = dynamic_cast<eng::Dictionary*>(r);
            if (line && line->valueForKey("i")->getString() == kChatLine &&
                line->valueForKey("k")->getString() == global_UserKey.getString())
                return true;
        }
        return false;
    }

    void tap(eng::Node* screen, eng::Node* target) {
        lastTapped_ = screen;
        tapOn(target);
    }
    const eng::Node* lastTapped_ = nullptr;
    static constexpr int kGuideOver = 8;
    bool panelTouched_ = false, pageOpened_ = false, pageClosed_ = false, swiped_ = false, refreshed_ = false;
    Chat chat_ = Chat::Closed;
    bool polledAfterSend_ = false;
    bool rosterOpened_ = false, rosterTapped_ = false, rosterClosed_ = false, rosterDone_ = false;
    Dev dev_ = Dev::Roster;
    int devFrames_ = 0, fedLevel_ = 0;
    bool devOpened_ = false, levelShown_ = false, starsShown_ = false;
    std::string fedKey_, promotedKey_;
    Equip equip_ = Equip::Closed;
    std::string piece_, wornItem_;
    int pieceSlot_ = -1;
    bool rosterAgain_ = false;
    int lineupVisits_ = 0, lineupTapped_ = 0;
    int tactics_ = 0, strength_ = 0;
    bool tacticUpgraded_ = false, tacticsClosing_ = false, strengthClosing_ = false;
    const eng::Node* lineupClosing_ = nullptr;
    std::string swappedPf_, swappedSf_;

public:
    bool lineupLost_ = false;
    bool careerStuck_ = false;
    bool developmentLost_ = false;
    bool missionLost_ = false;
    bool drawnCardLost_ = false;
    std::string drawnCard_;
    Mission mission_ = Mission::Closed;
    long long silverBefore_ = 0;
    int abosSeen_ = 0, abosBefore_ = 0;
    // One gold product bought on the way; the header's gold before it.
    bool goldBought_ = false;
    int goldBefore_ = 0;
};

// The 1-yuan tier's gold.
constexpr int kBoughtGold = 10;

// One notification line to the account server; its answer is only waited for.
void notifyPayment(const std::string& host, const std::string& port, const std::string& orderId) {
    ODSocket socket;
    const int p = kit::number(port);
    if (p <= 0 || p > 65535 || !socket.Create(AF_INET, SOCK_STREAM) ||
        !socket.Connect(host, static_cast<unsigned short>(p), 2.0)) {
        std::cerr << "bm_play: the payment notification found no account server\n";
        return;
    }
    const std::string line = "[{\"c\":\"qhpn\",\"i\":\"" + orderId + "\"}]\n";
    socket.Send(line.data(), static_cast<int>(line.size()));
    char reply[256];
    if (socket.WaitReadable(2.0) > 0) socket.Recv(reply, sizeof reply);
    socket.Close();
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int rc = parseArgs(argc, argv, opt)) return rc < 0 ? 0 : rc;
    // Opened before the road, so a file that cannot be written costs no play.
    std::ofstream secretsOut;
    if (!opt.secretsFile.empty()) {
        secretsOut.open(opt.secretsFile, std::ios::trunc);
        if (!secretsOut) {
            std::cerr << "bm_play: --secrets-to: cannot write " << opt.secretsFile << "\n";
            return 2;
        }
    }

    // On stderr with the logs: stdout carries the event lines only.
    if (!opt.accountServer.empty()) std::cerr << "account-server: " << opt.accountServer << std::endl;

    eng::FileUtils& files = eng::FileUtils::shared();
    files.setPackageRoot(BM_RESOURCES_DIR);
    files.setWritableRoot(opt.writable);
    if (!isDirectory(opt.writable)) {
        std::cerr << "bm_play: --writable: cannot make the folder " << opt.writable << "\n";
        return 2;
    }
    if (!isDirectory(BM_RESOURCES_DIR)) eng::log("package root %s is not there", BM_RESOURCES_DIR);
    // Seeded from the real time once; from then on the frame loop moves it.
    eng::WallClock::set(static_cast<double>(std::time(nullptr)));

    const play::ChannelAccount& channel = opt.newAccount ? play::kNewAccount : play::kClubAccount;
    play::StandIns standIns;
    std::string accountHost = "127.0.0.1", accountPort;
    if (opt.accountServer.empty()) {
        if (!standIns.start(std::string(BM_RESOURCES_DIR) + "/Basketball.balldb", play::kClubAccount, true)) {
            std::cerr << "bm_play: the stand-in servers did not start\n";
            return 1;
        }
        accountPort = std::to_string(standIns.accountPort());
    } else {
        size_t colon = opt.accountServer.rfind(':');
        accountHost = opt.accountServer.substr(0, colon);
        accountPort = opt.accountServer.substr(colon + 1);
    }
    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setStringForKey(kAccountServerHostSetting, accountHost);
    settings.setStringForKey(kAccountServerPortSetting, accountPort);
    settings.flush();

    auto print = [](const std::string& line) { std::cout << line << std::endl; };
    play::StageWatcher watcher(print);
    watcher.install();
    MessageWatcher messages(print);
    messages.install();
    // A card portrait is read from a layout like a screen but is a part of one.
    watcher.setInnerScreens([](const eng::Node* n) {
        // A hidden panel (the ladder's points shop) is not open.
        return dynamic_cast<const ScreenLayer*>(n) != nullptr && dynamic_cast<const CCardHead*>(n) == nullptr &&
               n->isVisible();
    });
    Player player;
    MySocket::setRequestObserver([&print, &player](const std::string& command) {
        print("request: " + command);
        player.requestSent(command);
    });

    eng::Director* d = eng::Director::shared();
    int rc = 0;
    // Started as the host starts the library: the renderer's first surface at 960×640.
    BM_RENDERER_NATIVE(nativeInit)(nullptr, nullptr, 960, 640);
    if (!d->getRunningScene()) {
        std::cerr << "bm_play: the application did not launch\n";
        rc = 1;
    } else {
        // The channel's server tells the maker's of every paid order (here: the account server).
        plugin::PluginTestControl::setPaymentNotifier([accountHost, accountPort](const plugin::ParamMap& info) {
            auto id = info.find("QHAppOrderID");
            if (id != info.end()) notifyPayment(accountHost, accountPort, id->second);
        });
        // The player finishes the SDK's login dialog as soon as it is shown.
        plugin::PluginTestControl::queueLoginResult("UserQH360", plugin::kLoginSuccess, channel.loginResult());
        const auto startedAt = std::chrono::steady_clock::now();
        const eng::Ticks limit = eng::secondsToTicks(opt.seconds);
        const eng::Ticks linger = eng::secondsToTicks(1.0);
        eng::Ticks played = 0, arrivedAt = -1;
        while (played < limit && !d->isEnded()) {
            d->mainLoop();
            played += eng::kTicksPerFrame;
            if (arrivedAt < 0 && player.step()) arrivedAt = played;
            if (arrivedAt >= 0 && played - arrivedAt >= linger) break;
        }
        watcher.check();
        messages.check();
        if (player.lineupLost_ && rc == 0) rc = 5;
        if (player.careerStuck_ && rc == 0) rc = 6;
        if (player.developmentLost_ && rc == 0) rc = 7;
        if (player.missionLost_ && rc == 0) rc = 8;
        // The header's gold after the purchase comes from the world, through the city's "abo".
        if (player.goldBought_ && rc == 0 && kit::number(global_GoldCoins) != player.goldBefore_ + kBoughtGold) {
            std::cerr << "bm_play: the header's gold did not go up from the world after the purchase\n";
            rc = 9;
        }
        if (player.drawnCardLost_ && rc == 0) rc = 10;
        if (!opt.secretsFile.empty()) {
            std::vector<std::string> secrets = standIns.issuedTo(global_sin.getString(), global_ln.getString());
            for (const std::string& v : {channel.id, channel.token, md5Hex(channel.token)}) secrets.push_back(v);
            for (const std::string& v : secrets) secretsOut << v << "\n";
            secretsOut.flush();
            if (!secretsOut) {
                std::cerr << "bm_play: --secrets-to: cannot write " << opt.secretsFile << "\n";
                if (rc == 0) rc = 2;
            }
        }
        if (arrivedAt < 0) {
            std::cerr << "bm_play: the road did not reach its end within " << opt.seconds << " s (stopped at "
                      << watcher.topScreen() << ")\n";
            rc = 3;
        } else {
            const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
            std::fprintf(stderr, "bm_play: reached the road's end after %.1f virtual s (%.1f real s)\n",
                         eng::ticksToSeconds(arrivedAt), real);
        }
    }
    MySocket::setRequestObserver(nullptr);
    messages.uninstall();
    watcher.uninstall();
    d->end();
    eng::AutoreleasePool::shared().drain();
    gameentry::appShutdown();
    eng::GLView::destroy();
    standIns.stop();

    // Each missing resource once, however often the road looked it up.
    std::vector<std::string> missing;
    for (const std::string& m : eng::LogCapture::shared().missingNames())
        if (std::find(missing.begin(), missing.end(), m) == missing.end()) missing.push_back(m);
    if (!missing.empty()) {
        std::cerr << "bm_play: " << missing.size() << " resource(s) missing from the package:\n";
        for (const auto& m : missing) std::cerr << "  " << m << "\n";
        if (rc == 0) rc = 4;
    }
    return rc;
}
