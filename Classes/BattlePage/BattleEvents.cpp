// Placing a quarter's play-by-play, the event player, the clock tick with the stamina, the
// change of quarter and the line-ups of each quarter.
#include "BattlePage/BattlePage.h"

#include "Actions.h"
#include "BattlePage/BattlePlayerBox.h"
#include "Clock.h"
#include "DBLookup.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "Scheduler.h"
#include "SoundEngine.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace eng;

namespace {

// Payload keys of the quarters' line-ups. The bare word belongs to the home side and a leading "q"
// makes it the away side's, so quarter 2 reads "two" and "qtwo".
const char* const kQuarterWords[4] = {"one", "two", "three", "four"};

// Player numbers 0 to 4 are the home five and 5 to 9 the away five. With no ball holder the number
// is -1, and both tests fail for it.
bool isHome(int n) { return n >= 0 && n < 5; }
bool isAway(int n) { return n >= 5 && n < 10; }

}  // namespace

// Starts the replay of a quarter from its play-by-play text: it parses the events, puts the
// players on their opening spots and schedules the two loops that drive the rest. myTimer advances
// the match clock in tenths of a second, and updateGame checks the next event against that clock
// on every frame.
void CBattlePage::setPlayerAction(const std::string& br) {
    // A list left over from the previous quarter means that the index and the clock still stand at
    // that quarter's end, so both go back to zero before the new events are read.
    if (!m_events.empty()) {
        m_events.clear();
        m_eventIndex = 0;
        m_elapsed = 0;
    }
    m_bQuarterPlaced = true;
    m_events = pbp::parseEvents(br);
    m_quarterLength = pbp::quarterLength(m_events);
    if (!m_events.empty()) {
        const std::vector<pbp::Position> start = pbp::parsePositions(m_events[0].positions);
        // Entry i belongs to player i; the bound of 10 keeps a longer list inside the player
        // array.
        for (std::size_t i = 0; i < start.size() && i < 10; ++i) {
            const pbp::Position& p = start[i];
            if (p.placed && m_players[i]) {
                m_players[i]->setPosition(Point(p.x, p.y));
                // Recording the same point as the last position makes updateGame see no movement
                // on its first frame, so being placed does not turn the player around.
                m_lastPositions[i] = Point(p.x, p.y);
            }
            if (p.holder && p.number >= 0) {
                if (m_players[p.number]) m_players[p.number]->showBrightShadow();
                m_ballHolder = p.number;
            }
        }
    }
    // OnNextSectionCliked raises this flag to hold playerRun back between quarters. If it stayed
    // up, nobody would run in quarters 2 to 4.
    if (m_quarter >= 2) m_bMovesStopped = false;
    // The interval matches the 0.1 that myTimer adds to m_elapsed at each tick; changing one
    // without the other would make the match clock drift from the schedule.
    schedule(ENG_SCHEDULE(CBattlePage::myTimer), 0.1f);
    m_eventIndex += 1;  // event 0 only places the players
    applyStoredSpeed();
    schedule(ENG_SCHEDULE(CBattlePage::updateGame));
}

// Runs every frame while a quarter plays, in three passes: turn the players, sort them by depth,
// then try the next event. Facing compares the current x with the one stored a frame earlier, so
// the stored position is refreshed at the end of each player's turn.
void CBattlePage::updateGame(float) {
    // Facing.
    for (int i = 0; i < 10; ++i) {
        CBattlePlayerBox* p = m_players[i];
        if (!p) continue;
        const Point c = p->getPosition(), l = m_lastPositions[i];
        // A player who is dunking, passing or shooting keeps his facing even if the animation
        // shifts him sideways; the others turn the way they move.
        const bool keeps = (m_bDunking || m_bPassing || m_bShooting) && i == m_ballHolder;
        auto face = [&](float x) {
            if (x < c.x) p->playerTurnLeft();
            else if (x > c.x) p->playerTurnRight();
        };
        if (c.x < l.x) {
            if (!keeps) p->playerTurnLeft();
        } else if (c.x > l.x) {
            if (!keeps) p->playerTurnRight();
        } else if (m_bBallFlying && m_ball) {
            // Somebody whose x did not change watches the ball while it flies, and otherwise the
            // player who holds it. An equal x leaves his facing alone.
            face(m_ball->getPositionX());
        } else if (m_ballHolder >= 0 && m_ballHolder < 10 && m_ballHolder != i && m_players[m_ballHolder]) {
            face(m_players[m_ballHolder]->getPositionX());
        }
        m_lastPositions[i] = c;
    }
    // Depth: what stands lower on the court is drawn in front.
    std::vector<std::pair<Node*, float>> entries;
    for (CBattlePlayerBox* p : m_players)
        if (p) entries.push_back({p, p->getPositionY()});
    // A hoop is compared 83 units below its own position: one at y 400 sorts as 317, so a player
    // at y 330 goes behind it and one at y 300 in front.
    for (Sprite* hoop : {kuangleft, kuangright})
        if (hoop) entries.push_back({hoop, hoop->getPositionY() - 83});
    // Sorted by falling y, so the rank can serve as the z-order. Players at y 300 and 200 get
    // ranks 0 and 1, and the second is drawn over the first.
    for (std::size_t j = 0; j < entries.size(); ++j)
        for (std::size_t k = j + 1; k < entries.size(); ++k)
            if (entries[k].second > entries[j].second) std::swap(entries[j], entries[k]);
    for (std::size_t r = 0; r < entries.size(); ++r)
        if (entries[r].first->getZOrder() != static_cast<int>(r)) reorderChild(entries[r].first, static_cast<int>(r));
    // Firing: at most one event per frame, and only inside its window.
    if (m_eventIndex >= 0 && static_cast<std::size_t>(m_eventIndex) < m_events.size()) {
        // fire moves m_eventIndex on, so an event runs once even though its window may span
        // several frames. The next event waits for the following frame.
        const Report& e = m_events[static_cast<std::size_t>(m_eventIndex)];
        if (pbp::inWindow(pbp::eventTime(e), m_elapsed)) fire(e);
    }
}

// Carries out one event: moves the ball-holder mark, looks the action up in the action table,
// stores who plays which part and what the outcome is, then starts the animation. The parts and
// outcome flags are stored first so that the routine finds them already set.
void CBattlePage::fire(const Report& event) {
    // A negative holder means that the event names none; the previous holder and his mark then
    // stay.
    const int holder = pbp::ballHolder(pbp::parsePositions(event.positions));
    if (holder >= 0) {
        if (m_ballHolder >= 0 && m_players[m_ballHolder]) m_players[m_ballHolder]->hadeBrightShadow();
        if (m_players[holder]) m_players[holder]->showBrightShadow();
        m_ballHolder = holder;
    }
    const pbp::Action a = pbp::parseAction(event.action);
    char at[32];
    std::snprintf(at, sizeof at, "@%.2f", static_cast<double>(m_elapsed));
    m_fired.push_back(std::to_string(m_quarter) + ":" + std::to_string(m_eventIndex) + ":" + std::to_string(a.type) + at);
    const pbp::ActionType* row = pbp::actionType(a.type);
    if (!row) {
        m_eventIndex += 1;  // not an action the replay knows: passed over
        return;
    }
    // playerRun subtracts this from the gap between two events, so it has to be set before the
    // players are sent on.
    m_actionDuration = row->seconds;
    if (row->routine == pbp::Routine::Run) {
        // The index moves before the call because playerRun takes m_eventIndex as the event to run
        // towards and the one before it as the start.
        m_eventIndex += 1;
        playerRun(0);
        return;
    }
    const int players[3] = {a.a1, a.a2, a.a3};
    // The action's three numbers are matched by place with the row's three roles. A place without
    // a role yields a null slot and its number is dropped.
    for (int i = 0; i < 3; ++i)
        if (int* slot = roleSlot(row->roles[i])) *slot = players[i];
    // A shot or a dunk scores with the player who takes it.
    if (row->routine == pbp::Routine::Shot || row->routine == pbp::Routine::Dunk) m_scorer = a.a1;
    if (row->intercepted) m_bIntercept = true;
    if (row->blocked) m_bBlocked = true;
    // An action that says nothing about the shot leaves the result of an earlier one in place.
    if (row->shot != pbp::Shot::Unchanged) m_bShotMade = row->shot == pbp::Shot::Made;
    if (row->routine == pbp::Routine::JumpBall && global_isMusicFlag)
        SoundEngine::shared().playBackgroundMusic("matchMusic.ogg", true);
    startRoutine(row->routine);
    // The basket counts when the ball drops through the rim (ballIn).
    if (row->points) m_points = row->points;
    m_eventIndex += 1;
}

// Hands back the address of the member that holds a role's player number, which lets fire fill the
// parts of any action in one loop. The null for None tells it to store nothing.
int* CBattlePage::roleSlot(pbp::Role role) {
    switch (role) {
        case pbp::Role::JumpBallA: return &m_jumpBallA;
        case pbp::Role::JumpBallB: return &m_jumpBallB;
        case pbp::Role::JumpBallGetter: return &m_jumpBallGetter;
        case pbp::Role::Passer: return &m_passer;
        case pbp::Role::Receiver: return &m_receiver;
        case pbp::Role::Shooter: return &m_shooter;
        case pbp::Role::Dunker: return &m_dunker;
        case pbp::Role::Blocker: return &m_blocker;
        case pbp::Role::BallGetter: return &m_ballGetter;
        case pbp::Role::None: break;
    }
    return nullptr;
}

// Each action's animation chain; its last step hands the players on (playerRun).
void CBattlePage::startRoutine(pbp::Routine routine) {
    switch (routine) {
        case pbp::Routine::JumpBall: startingTheGame_ballFlyUp(); break;
        case pbp::Routine::Steal: QiangDuan(); break;
        case pbp::Routine::Pass: reServeBall_pass(); break;
        case pbp::Routine::Shot: Toulan(); break;
        case pbp::Routine::Dunk: KouLanAction(); break;
        case pbp::Routine::Block: GaiMaoAction(); break;
        case pbp::Routine::Rebound: QiangLanBan(); break;
        // fire handles Run itself and returns before it gets here; the case keeps the switch
        // complete over the routines.
        case pbp::Routine::Run: break;
    }
}

// Sends the players from the last event's positions to the next one's, in the time that remains
// between them. It is called directly for a Run action and also works as a scheduled callback.
// Those with ground to cover get a running animation and a move; the others get a standing one.
void CBattlePage::playerRun(float) {
    // Makes a scheduled call a single one; otherwise the same run would start again at the next
    // interval.
    unschedule(ENG_SCHEDULE(CBattlePage::playerRun));
    // Both neighbours must exist: index 0 has no event before it, and an index at the end of the
    // list has none to run to.
    if (m_eventIndex < 1 || static_cast<std::size_t>(m_eventIndex) >= m_events.size() || m_bMovesStopped) return;
    const Report& next = m_events[static_cast<std::size_t>(m_eventIndex)];
    const Report& last = m_events[static_cast<std::size_t>(m_eventIndex - 1)];
    const std::vector<pbp::Position> target = pbp::parsePositions(next.positions);
    const std::vector<pbp::Position> start = pbp::parsePositions(last.positions);
    // Running time is the gap between the events less the action's own length: events at 10 and
    // 13.5 seconds with an action of 1 second leave 2.5.
    const float t = (pbp::eventTime(next) - pbp::eventTime(last)) - m_actionDuration;
    const bool awayHolds = isAway(m_ballHolder), homeHolds = isHome(m_ballHolder);
    for (std::size_t i = 0; i < 10 && i < target.size() && i < start.size(); ++i) {
        CBattlePlayerBox* p = m_players[i];
        // An entry without coordinates leaves the player where he is.
        if (!p || !target[i].placed || !start[i].placed) continue;
        const int n = static_cast<int>(i);
        const bool home = n < 5;
        // The two listed positions decide whether he runs at all, but the move itself sets out
        // from wherever he stands now.
        const float dx = start[i].x - target[i].x, dy = start[i].y - target[i].y;
        if (std::sqrt(dx * dx + dy * dy) > 0) {
            // The holder dribbles. A team-mate of his runs freely and ends standing, while the
            // other side runs and ends in defence. With no holder both sides run freely.
            if (n == m_ballHolder) p->runWithBall(home ? "DaiQiu" : "Blue_DaiQiu", t, CBattlePlayerBox::kDribble, 1.0f / 24.0f);
            else if (home && !awayHolds) p->run("Pao", t, CBattlePlayerBox::kStand, 1.0f / 24.0f);
            else if (home) p->runMyAnimate("Pao", true, t, CBattlePlayerBox::kDefend);
            else if (!homeHolds) p->run("Blue_Pao", t, CBattlePlayerBox::kStand, 1.0f / 24.0f);
            else p->runMyAnimate("Blue_Pao", true, t, CBattlePlayerBox::kDefend);
            // An unfinished move is stopped first, or two moves would pull at the same position.
            // The tag, one per player, also lets the end of the quarter find it.
            p->stopActionByTag(kMoveTagBase + n);
            // When the action lasts longer than the gap, t is negative; the move then takes no
            // time and puts him on the spot at once.
            Action* move = p->runAction(MoveTo::create(t > 0 ? t : 0, Point(target[i].x, target[i].y)));
            move->setTag(kMoveTagBase + n);
        } else if (n == m_ballHolder) {
            srand48(static_cast<long>(WallClock::now()));
            static const char* const kDribbles[3] = {"YunQiu", "YQKuaXia", "YQBeiHou"};
            // A holder who stays put gets one of three dribbles at random; the away side's names
            // differ by the prefix alone.
            p->runMyAnimate(std::string(home ? "" : "Blue_") + kDribbles[lrand48() % 3], true, 0, 0);
        } else if (home) {
            p->runMyAnimate(homeHolds || m_ballHolder < 0 ? "DaiJi" : "FangShou1", true, 0, 0);
        } else {
            p->runMyAnimate(awayHolds ? "Blue_DaiJi" : "Blue_FangShou1", true, 0, 0);
        }
    }
}

// One tick of the match clock, a tenth of a second of play. Stamina and the countdown work on the
// time before the step, while the clock face and the end-of-quarter test use the time after it.
void CBattlePage::myTimer(float) {
    for (int i = 0; i < 10; ++i) {
        playerBlood& b = m_onCourt[static_cast<std::size_t>(i)];
        // The on-court copy is what tires; the rosters learn of it when setInfo writes it back at
        // the change of quarter.
        b.stamina = pbp::tickStamina(b.stamina, b.drain, m_quarterLength);
        if (m_heads[i]) m_heads[i]->setBloodValue(b.stamina);
    }
    countdown();
    m_elapsed = static_cast<float>(static_cast<double>(m_elapsed) + 0.1);
    const bool over = pbp::quarterOver(m_quarterLength, m_elapsed);
    drawClock();
    drawScore(m_homeScore, &m_homeScoreShown, homeScore0, homeScore1, homeScore2);
    drawScore(m_awayScore, &m_awayScoreShown, awayScore0, awayScore1, awayScore2);
    const int s = static_cast<int>(m_elapsed);
    // Ten ticks or so share a whole second, 5.0 to 5.9 all giving 5, so the last second used is
    // remembered and the flash goes off once per multiple of five.
    if (s != m_lastPhotoSecond && s % 5 == 0) {
        m_lastPhotoSecond = s;
        runTakePhotoEffect(0);
    }
    // The end after the clock and the scoreboard have been drawn for this tick.
    if (over) OnNextSectionCliked(nullptr);
}

// Ends the current quarter, either from the button or from myTimer when time is up. It stills
// everything on the court, charges the stamina, moves to the next quarter and shows its line-ups.
// In the fourth quarter it leaves the page through OnBackCliked instead.
void CBattlePage::OnNextSectionCliked(Ref*) {
    if (m_quarter > 3) {
        OnBackCliked(nullptr);
        return;
    }
    // Raised before anything is stopped, so that a late playerRun returns without starting new
    // moves. setPlayerAction lowers it again.
    m_bMovesStopped = true;
    if (m_ballHolder >= 0 && m_players[m_ballHolder]) m_players[m_ballHolder]->hadeBrightShadow();
    m_ballHolder = -1;
    for (int i = 0; i < 10; ++i) {
        CBattlePlayerBox* p = m_players[i];
        if (!p) continue;
        p->stopActionByTag(kMoveTagBase + i);
        p->stopAllActions();
        p->runMyAnimate(i < 5 ? "DaiJi" : "Blue_DaiJi", true, 0, 0);
    }
    stopAllActions();
    if (m_ball) m_ball->setVisible(false);
    HideBall(0);
    // Pending steps of the action chains are cancelled along with both loops, as they would
    // otherwise act on the next quarter's players.
    unschedule(ENG_SCHEDULE(CBattlePage::playerRun));
    unschedule(ENG_SCHEDULE(CBattlePage::ballIn));
    unschedule(ENG_SCHEDULE(CBattlePage::Arc_ballFlyIn));
    unschedule(ENG_SCHEDULE(CBattlePage::Arc_ballFlyOut));
    unschedule(ENG_SCHEDULE(CBattlePage::myTimer));
    unschedule(ENG_SCHEDULE(CBattlePage::updateGame));
    // Needs the old quarter's length and clock, and must come before setInfo, which copies the
    // on-court stamina back to the rosters.
    for (playerBlood& b : m_onCourt) b.stamina -= pbp::lumpDrain(b.drain, m_quarterLength, m_elapsed);
    m_quarter += 1;
    tcpSectionReport();
    setInfo();
    if (Sectiontimer) {
        Sectiontimer->setVisible(true);
        Sectiontimer->setString("6 s");
    }
    // Locks the button again until countdown has passed six seconds of the new quarter.
    m_bCountdownDone = false;
    if (nextSection) nextSection->setEnabled(false);
}

// Turns a key from the payload into display text; loadSide uses it for the names of tactics and
// players.
std::string CBattlePage::lookupName(const char* table, const char* column, const std::string& key) {
    DBQuery q(table);
    q.column(column).where("key", key);
    return DBLookupState::of<CBattlePage>().lookupValue(q, column);
}

// One side's line-up of the current quarter into its five records, players and portraits.
void CBattlePage::loadSide(bool home, const std::string& text, bool firstQuarter) {
    const pbp::LineUp l = pbp::parseLineUp(text);
    LabelTTF* power = home ? homeZhandouli : awayZhandouli;
    if (power) power->setString(l.power);
    if (LabelTTF* attack = home ? homeAttack : awayAttack)
        attack->setString(lookupName("zq_tactics", "t_tacticsname", l.attack) + "  lv" + l.attackLevel);
    if (LabelTTF* defence = home ? homeDefine : awayDefine)
        defence->setString(lookupName("zq_tactics", "t_tacticsname", l.defence) + "  lv" + l.defenceLevel);
    // The roster gathers everyone who has appeared for the side so far, and the on-court records
    // hold the five of this quarter.
    std::vector<playerBlood>& roster = home ? m_homeRoster : m_awayRoster;
    const int base = home ? 0 : 5;
    for (std::size_t k = 0; k < l.players.size() && k < 5; ++k) {
        const pbp::PlayerFields f = pbp::parsePlayer(l.players[k]);
        // Home players fill slots 0 to 4 and away players 5 to 9, so the third away player, k = 2,
        // lands in slot 7.
        const std::size_t slot = static_cast<std::size_t>(base) + k;
        // A player seen in an earlier quarter keeps the stamina he had left; a newcomer starts at
        // 100.
        auto it = std::find_if(roster.begin(), roster.end(), [&](const playerBlood& b) { return b.key == f.key; });
        if (it == roster.end()) {
            playerBlood b;
            b.key = f.key;
            b.stamina = 100;
            b.drain = static_cast<float>(f.drain);
            b.recovery = static_cast<float>(f.recovery);
            roster.push_back(b);
            // push_back may move the vector's storage, so the iterator is taken afresh from the
            // end.
            it = roster.end() - 1;
        }
        m_onCourt[slot] = *it;
        if (CBattlePlayerBox* p = m_players[slot]) {
            String name(lookupName("zq_basketballer", "p_cname", f.key));
            String quality(std::to_string(f.quality));
            p->initInfo(&name, &quality);
        }
        // Portraits are made once, in the first quarter; later quarters refill the same ones.
        if (firstQuarter && !m_heads[slot]) {
            m_heads[slot] = CCardHead::ShowHeadPage();
            if (m_heads[slot]) addChild(m_heads[slot], 1);
        }
        if (CCardHead* h = m_heads[slot]) {
            h->initBattleHead(l.players[k], false);
            if (headPlace[slot]) h->setPosition(headPlace[slot]->getPosition());
        }
    }
}

// Prepares the page for the current quarter. onEnter calls it for the first, and
// OnNextSectionCliked for the later ones after raising m_quarter. The stamina must be written back
// before loadSide, which overwrites the on-court records.
void CBattlePage::setInfo() {
    static const char* const kCaptions[4] = {"", "2ND", "3RD", "4TH"};
    const int q = m_quarter < 1 ? 1 : m_quarter > 4 ? 4 : m_quarter;
    if (q >= 2) {
        if (section) section->setString(kCaptions[q - 1]);
        // The quarter just ended: its stamina goes back to the rosters; the bench recovers.
        for (int side = 0; side < 2; ++side) {
            std::vector<playerBlood>& roster = side == 0 ? m_homeRoster : m_awayRoster;
            for (int k = 0; k < 5; ++k) {
                const playerBlood& b = m_onCourt[static_cast<std::size_t>(side * 5 + k)];
                for (playerBlood& r : roster)
                    if (r.key == b.key) r.stamina = b.stamina;
            }
            // Whoever is not among the five that just played gains his recovery: a benched player
            // at 70 with a recovery of 12 goes to 82.
            for (playerBlood& r : roster) {
                bool played = false;
                for (int k = 0; k < 5; ++k) played = played || m_onCourt[static_cast<std::size_t>(side * 5 + k)].key == r.key;
                if (!played) r.stamina += r.recovery;
            }
        }
    } else {
        if (homeZhandouliSum) homeZhandouliSum->setString(payloadText("zzdl"));
        if (awayZhandouliSum) awayZhandouliSum->setString(payloadText("tzdl"));
    }
    const std::string word = kQuarterWords[q - 1];
    loadSide(true, payloadText(word), q == 1);
    if (!opponentIsNpc() || q == 1) {
        loadSide(false, payloadText("q" + word), q == 1);
    } else if (awayZhandouli) {
        // An NPC team keeps its first five; its power fades by its drain each quarter.
        // It fades to nothing, never below.
        const int read = pbp::readNumber(pbp::parseLineUp(payloadText("qone")).power);
        const float power = static_cast<float>(std::clamp(read, 0, pbp::kMaxFigure));
        const float d = m_awayRoster.empty() ? 0.0f : m_awayRoster.front().drain;
        const float n = static_cast<float>(q - 1);
        const float faded = std::max(0.0f, power * (100.0f - n * d) / 100.0f);
        awayZhandouli->setString(std::to_string(static_cast<int>(faded)));
    }
    scheduleOnce(ENG_SCHEDULE(CBattlePage::runSectionAnimate), 1.0f);
}

// Collects the players of the whole match, in order of first appearance, for the reward page. A
// key already listed is skipped, so somebody who plays in three quarters appears once, with his
// earliest entry. An NPC team needs just its first line-up, since it never changes.
void CBattlePage::savePlayerInfo() {
    auto add = [](std::vector<std::string>& list, const std::string& lineup) {
        for (const std::string& s : pbp::parseLineUp(lineup).players) {
            const std::string key = pbp::parsePlayer(s).key;
            bool seen = false;
            for (const std::string& have : list) seen = seen || pbp::parsePlayer(have).key == key;
            if (!seen) list.push_back(s);
        }
    };
    for (const char* w : kQuarterWords) add(m_homePlayers, payloadText(w));
    if (opponentIsNpc()) add(m_awayPlayers, payloadText("qone"));
    else
        for (const char* w : kQuarterWords) add(m_awayPlayers, payloadText(std::string("q") + w));
}
