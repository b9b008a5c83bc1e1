#pragma once
// The sports hall and the training centre side by side: each page's first reply as the tests
// script it (its state and its five clubs), and a fixture for the cases both pages share,
// told by an ArenaPageCase what is the page's own (its commands, its sheet, the row it
// challenges, its refusal and failure texts, how it is left).
#include "ArenaFixture.h"
#include "SportsHallSystem/SportsHallSystem.h"
#include "TrainingCenterSystem/TrainingCenterSystem.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace arenatest {

using standin::Json;
using standin::Reply;

// The hall's "sgi": its state "p" and its clubs "n".
struct Hall {
    static Json entry(const std::string& key, const std::string& price, const std::string& gift = "lb0001",
                      const std::string& closed = "0") {
        return Json{{"sk", key},   {"nt", "7"},   {"xm", "npcbadge01.png"}, {"xn", "对手" + key},
                    {"in", price}, {"wdj", gift}, {"wdjc", "2"},            {"is", closed}};
    }
    static Json state(const std::string& cc = "10", const std::string& tl = "5", const std::string& si = "0") {
        return Json{{"sj", "100"}, {"isbs", "0"}, {"qz", "20"}, {"tl", tl}, {"cc", cc},
                    {"si", si},    {"djc", "3"},  {"dj", "lb0002"}, {"ph", "321"}};
    }
    static Reply load(const Json& p, Json n) {
        return Reply::elements({Json{{"c", "sgi"}, {"p", p}, {"n", std::move(n)}}});
    }
    // npcsh01 .. npcsh05, each at `price`.
    static Json fiveOf(const std::string& price) {
        Json n = Json::array();
        for (int i = 1; i <= 5; ++i) n.push_back(entry("npcsh0" + std::to_string(i), price));
        return n;
    }
};

// The centre's "tgi".
struct Centre {
    static Json state(const std::string& cc = "10", const std::string& rt = "100") {
        return Json{{"rmz", "甲|乙|丙"}, {"jly", "1|2|3"}, {"rhy", "4|5|6"}, {"rt", rt},
                    {"qz", "20"},        {"tl", "5"},      {"cc", cc}};
    }
    static Json fiveOf(const std::vector<std::string>& keys, const std::string& price = "5-1") {
        Json n = Json::array();
        for (const std::string& k : keys) n.push_back(Json{{"nk", k}, {"yq", price}, {"slj", "礼" + k}, {"isd", "0"}});
        return n;
    }
    // npcxl01 .. npcxl05, each at `price`.
    static Json trainingFive(const std::string& price = "5-1") {
        return fiveOf({"npcxl01", "npcxl02", "npcxl03", "npcxl04", "npcxl05"}, price);
    }
    static Reply load(const Json& p, Json n) {
        return Reply::elements({Json{{"c", "tgi"}, {"p", p}, {"n", std::move(n)}}});
    }
};

// One tap on a club's match button: the tries left "cc", the stamina as the last load found
// it (a challenge costs 5), whether the roster is over its limit, the club's price, the
// money held, and what the player sees: a box's text, kPopup, kMatch, or "" for nothing.
struct ChallengeCheck {
    const char* cc;
    const char* stamina;
    int overLimit;
    const char* price;
    const char* gold;
    const char* silver;
    const char* shows;
    bool asks = false;  // the box is the question whose OK plays the club
};
constexpr const char* kPopup = "popup";
constexpr const char* kMatch = "match";

// One reply to a request of the page (its load, its refresh, or the hall's reward): the boxes
// it shows, whether it disables the page's buttons, whether it leaves the clubs' rows closed.
struct FailureCase {
    const char* command;
    Reply reply;
    std::vector<std::string> shows;
    bool disables;
    bool noClubs = false;
};

struct ArenaPageCase {
    const char* name;     // the page's row in the page table
    const char* load;     // its load command
    const char* refresh;  // its refresh command
    const char* sheet;
    const char* closeButton;  // null: left by the back key at tutorial step 7
    const char* row;          // the match button of the checks
    const char* rowKey;       // its club in five()
    int battleType;
    bool overLimitInLoad;  // the hall says it in its load's "isbs"; the centre leaves it in mm_isMatch
    Json (*state)(const std::string& cc);
    Json (*five)(const std::string& price);
    Reply (*reply)(const Json& p, Json n);
    void (*pressRefresh)(ArenaPage*);
    void (*pressReward)(ArenaPage*);  // null where the page has no reward button
    std::vector<ChallengeCheck> checks;
    std::vector<FailureCase> failures;
};

class ArenaPageTest : public ArenaTest, public testing::WithParamInterface<const ArenaPageCase*> {
protected:
    const ArenaPageCase& pageCase() const { return *GetParam(); }
    ArenaPage* open() { return openOverCity<ArenaPage>(pageCase().name); }
    // The page loaded again with this state and these clubs.
    void reload(ArenaPage* page, const Json& p, Json n) {
        scriptGame(pageCase().load, pageCase().reply(p, std::move(n)));
        page->callRewardPageClosed(false, "");
    }
};

// gtest prints a case by its page's name.
inline void PrintTo(const ArenaPageCase* c, std::ostream* os) { *os << c->name; }
inline std::string caseName(const testing::TestParamInfo<const ArenaPageCase*>& info) { return info.param->name; }

}  // namespace arenatest
