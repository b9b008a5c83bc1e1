// The ladder's commands: the standing and the rows around the club ("qttm"), the daily
// reward ("rter"), more challenges for gold ("bttc") and the points shop ("ehjc"). The
// ladder matches themselves are "ttms" (MatchDesk), which move ranks and points in the world.
#include "GameServer.h"

#include <string>

namespace standin {

namespace {

// The starters of a club as a ladder row lists them: key and stars, joined by '|'.
std::string starters(const World::Club& club) {
    std::string out;
    const World::Lineup lineup = World::lineupOf(club);
    for (const std::string& key : lineup[0].court) {
        int stars = 1;
        for (const World::RosterPlayer& p : club.roster)
            if (p.playerKey == key) stars = p.stars;
        out += (out.empty() ? "" : "|") + key + "-" + std::to_string(stars);
    }
    return out;
}

std::string priceList() {
    std::string out;
    for (int price : World::kLadderPrices) out += (out.empty() ? "" : "|") + std::to_string(price);
    return out;
}

// A one-digit count or number of the request; 0 for anything else.
int digitOf(const Request& request, const char* key) {
    const std::string v = request.text(key);
    return v.size() == 1 && v[0] >= '0' && v[0] <= '9' ? v[0] - '0' : 0;
}

// Failure numbers: qttmf 1 below the level; rterf 4 taken today, 5 nothing to take;
// bttcf 2 a wrong count, 3 not enough gold; ehjcf 3 too few points, 4 no such good.
int failureOf(World::LadderResult r) {
    switch (r) {
    case World::LadderResult::LevelTooLow: return 1;
    case World::LadderResult::AlreadyTaken: return 4;
    case World::LadderResult::Nothing: return 5;
    case World::LadderResult::BadCount: return 2;
    case World::LadderResult::NoGold: return 3;
    case World::LadderResult::NoPoints: return 3;
    case World::LadderResult::BadGood: return 4;
    default: return GameServer::kBusy;
    }
}

}  // namespace

Reply GameServer::onLadder(const Request&, const World::Account& account) {
    int rank = 0;
    World::Ladder ladder;
    const World::LadderResult r = world_.lookAtLadder(account.id, &rank, &ladder);
    if (r != World::LadderResult::Ok) return Reply::failure("qttm", failureOf(r));
    Json n = Json::array();
    for (const World::LadderEntry& e : world_.ladderAround(account.id)) {
        Json row = Json::object();
        row["uk"] = e.club.userKey;
        row["un"] = e.club.name;
        row["ul"] = std::to_string(e.club.level);
        row["ub"] = e.club.logo;
        row["zdl"] = std::to_string(world_.clubPower(e.club));
        row["pm"] = std::to_string(e.rank);
        row["jf"] = std::to_string(e.gain.points);
        row["sw"] = std::to_string(e.gain.prestige);
        row["bi"] = starters(e.club);
        n.push_back(row);
    }
    Json element = Json::object();
    element["c"] = "qttm";
    element["p"] = Json{{"sw", std::to_string(ladder.prestige)},
                        {"jf", std::to_string(ladder.points)},
                        {"tc", std::to_string(ladder.challenges)},
                        {"pm", std::to_string(rank)},
                        {"sc", priceList()}};
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

Reply GameServer::onLadderReward(const Request&, const World::Account& account) {
    World::LadderReward reward;
    const World::LadderResult r = world_.takeLadderReward(account.id, &reward);
    if (r != World::LadderResult::Ok) return Reply::failure("rter", failureOf(r));
    return Reply::element("rter", Json{{"ik", reward.itemKey},
                                       {"pk", reward.cardKey.empty() ? "" : reward.cardKey + "-1"},
                                       {"t", std::to_string(reward.gold)},
                                       {"g", std::to_string(reward.silver)},
                                       {"e", std::to_string(reward.experience)}});
}

Reply GameServer::onBuyChallenges(const Request& request, const World::Account& account) {
    int gold = 0;
    const World::LadderResult r = world_.buyChallenges(account.id, digitOf(request, "nc"), &gold);
    if (r != World::LadderResult::Ok) return Reply::failure("bttc", failureOf(r));
    return Reply::element("bttc", Json{{"sug", std::to_string(gold)}});
}

Reply GameServer::onLadderShop(const Request& request, const World::Account& account) {
    int points = 0;
    const World::LadderResult r = world_.buyLadderGood(account.id, digitOf(request, "pid"), &points);
    if (r != World::LadderResult::Ok) return Reply::failure("ehjc", failureOf(r));
    return Reply::element("ehjc", Json{{"jf", std::to_string(points)}});
}

}  // namespace standin
