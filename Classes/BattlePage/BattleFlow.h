#pragma once
// The three after-match interfaces through which the match pages report to the competition
// screen that started the match. Each page keeps a plain, unowned pointer to its opener's
// interface; a page whose pointer is unset calls nobody.
#include "Containers.h"
#include <string>
#include <vector>

// Battle types: the competition a match belongs to.
enum BattleType { kBattleTraining = 13, kBattleCareerRoad = 14, kBattleSportsHall = 15, kBattleLadder = 16 };

// The sprite sheets the pre-match page preloads for the replay, in its order (45 entries,
// three of them twice).
const std::vector<std::string>& matchSheetList();

class CPreBattlePageDelegate {
public:
    virtual ~CPreBattlePageDelegate() = default;
    // The pre-match dictionary: "p" (the "grts" payload) and "scene" ("1" to "4"). The
    // replay page takes it over.
    virtual void callBattlePage(eng::Dictionary* preMatch) { (void)preMatch; }
};

class CBattlePageDelegate {
public:
    virtual ~CBattlePageDelegate() = default;
    virtual void callRewardPage(eng::Dictionary* reward, eng::Dictionary* statistics,
                                std::vector<std::string>& homePlayers, std::vector<std::string>& awayPlayers) {
        (void)reward, (void)statistics, (void)homePlayers, (void)awayPlayers;
    }
};

class CGameRewardDelegate {
public:
    virtual ~CGameRewardDelegate() = default;
    virtual void callRewardPageClosed(bool won, const std::string& link) { (void)won, (void)link; }
};
