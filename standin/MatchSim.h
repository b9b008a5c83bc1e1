// The stand-in's match engine: decides a match from the two sides' line-ups and the players'
// figures and writes what the replay needs: one play-by-play string per quarter, the running
// score, the players' statistics. Pure computation, deterministic for a seed.
//
// Play-by-play of a quarter: events joined by "#"; an event is time "+" positions "+" action;
// positions are ten entries joined by "|" (players 0-4 home, 5-9 away), each
// "number;t|f;role;x,y" with "t" on the one player holding the ball after the event; an action
// is "type;a1;a2;a3". Types written: 0 tip-off (jumpers a1 a2, getter a3), 1 run, 2 steal (a1
// robbed, a2 stealer), 3 and 12 pass (a1 to a2), 4 intercepted pass (a1, interceptor a2),
// 6 and 7 made shot for 2 and 3, 8 dunk (a1), 10 blocked shot (a1 shooter, a2 blocker,
// a3 gets the ball), 11 missed shot and its rebound (a1 shooter, a2 rebounder). After a made
// basket the holder stays the scorer; the next event, a run, hands the ball to the other
// side's point guard. Event 0 gives the starting positions; its action is not played.
//
// A quarter runs about 200 s on the replay's clock, some fifty possessions, each a run, perhaps
// passes, then a turnover or a shot (blocked, missed and rebounded, or made), so a side scores
// some 60 to 120 a match. Each quarter plays that quarter's five: a five that changes between
// quarters brings its substitutes on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct MatchPlayer {
    std::string key;       // player catalogue key
    std::string position;  // "C", "PF", "PG", "SF", "SG"
    int quality = 1;       // 1-15
    int stars = 1;         // 1-5
    int level = 1;
    int drain = 0;         // stamina spent per quarter played
    int recovery = 0;      // stamina regained per quarter rested
    int power = 0;         // overall figure
    // The catalogue's eight ratings: defence, teamwork, stability, speed, shooting, steals,
    // passing, jumping.
    std::array<int, 8> ratings{};
};

struct MatchQuarterSide {
    std::array<MatchPlayer, 5> five;  // court order C, PF, PG, SF, SG
    std::string attackTactic = "JGZS01";
    int attackLevel = 1;
    std::string defenceTactic = "FSZS01";
    int defenceLevel = 1;
    int power() const;  // the five's power with the tactics' bonus
};

struct MatchSide {
    std::array<MatchQuarterSide, 4> quarters;
    int power() const;  // over the four quarters, rounded down
};

struct MatchStatLine {
    std::string key;
    bool home = true;
    int points = 0, fieldGoals = 0, threes = 0, rebounds = 0, assists = 0, steals = 0, blocks = 0;
    int rating() const { return points + rebounds + assists + 2 * (steals + blocks); }
};

struct MatchOutcome {
    std::array<std::string, 4> playByPlay;
    std::array<int, 4> homePoints{}, awayPoints{};  // per quarter
    int home = 0, away = 0;
    std::vector<MatchStatLine> stats;  // every player who played, home first, first seen first
    // Score after the first n quarters, "home-away".
    std::string scoreAfter(int quarters) const;
    std::string score() const { return scoreAfter(4); }
    bool homeWon() const { return home > away; }
};

// No draws: a tied fourth quarter gets one more basket at its end.
MatchOutcome simulateMatch(const MatchSide& home, const MatchSide& away, std::uint64_t seed);

// The pre-match reply's strings.
std::string playerString(const MatchPlayer& p);    // key|0|drain|recovery|pos|quality|stars|level
std::string lineupString(const MatchQuarterSide& q);  // tactics#five players#power

}  // namespace standin
