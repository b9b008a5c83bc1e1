// The world chat's own poll and post, and the friend lists.
#include "GameServer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace standin {

namespace {

// A whole decimal number in int range, else nullopt.
std::optional<long> wholeNumber(const std::string& text) {
    // Signs, spaces and letters fail here as well, so "-5" and "12a" give nullopt while "0012"
    // gives 12. Ten digits can still exceed INT_MAX, so a caller that narrows the result must
    // clamp it first.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

// Builds only the array and leaves the envelope to the caller. The order of the lines is kept, and
// no lines give an empty array rather than null.
Json GameServer::chatMessages(const std::vector<World::ChatLine>& lines) {
    Json n = Json::array();
    for (const auto& line : lines) {
        Json m = Json::object();
        m["k"] = line.senderKey;
        m["n"] = line.senderName;
        m["i"] = line.text;
        m["mt"] = std::to_string(line.type);
        n.push_back(m);
    }
    return n;
}

// The lines after the client's cursor; "n" is always there (empty when nothing is new), and
// the cursor is the world's newest line.
Reply GameServer::onChatPoll(const Request& request, const World::Account& account) {
    // A cursor that isn't a whole number counts as 0, so a malformed poll is still answered.
    const long cursor = wholeNumber(request.text("cv")).value_or(0);
    // The clamp comes before the cast: 3000000000 passes wholeNumber but does not fit an int.
    std::vector<World::ChatLine> lines = world_.chatAfter(account.id, static_cast<int>(std::min<long>(cursor, INT_MAX)));
    Json rc = Json::object();
    rc["c"] = "rc";
    rc["p"] = Json{{"cv", std::to_string(world_.lastChatId())}};
    rc["n"] = chatMessages(lines);
    return Reply::line(Json::array({rc}));
}

// The line is posted under the club's key and name, not the account's, so an account with no club
// is turned away before its text is looked at. The limit is compared with utf8Length, not with the
// byte count. The reply doesn't echo the line.
Reply GameServer::onChatSend(const Request& request, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::notice("restart");
    const std::string text = request.text("i");
    if (text.empty()) return Reply::failure("sc", kChatEmpty);
    if (utf8Length(text) > kMaxChatChars) return Reply::failure("sc", kChatTooLong);
    world_.postChat(club->userKey, club->name, text);
    return Reply::element("sc", Json::object());
}

// The list and the search both send this record, so a change here reaches both replies. The level
// goes out as a string.
Json GameServer::friendRecord(const World::Club& club) {
    Json r = Json::object();
    r["utb"] = club.logo;
    r["un"] = club.name;
    r["ul"] = std::to_string(club.level);
    r["uk"] = club.userKey;
    return r;
}

// Callers handle Ok themselves before coming here. The switch has no default, which lets a
// compiler warn when a new result has no case; until it gets one, it is answered with kBusy.
Reply GameServer::friendFailure(const std::string& command, World::FriendResult result) {
    switch (result) {
    case World::FriendResult::NoSuchClub: return Reply::failure(command, kFriendNoSuchClub);
    case World::FriendResult::Full: return Reply::failure(command, kFriendsFull);
    case World::FriendResult::Already: return Reply::failure(command, kFriendAlready);
    case World::FriendResult::Self: return Reply::failure(command, kFriendSelf);
    case World::FriendResult::NotFriend: return Reply::failure(command, kFriendNotFriend);
    case World::FriendResult::Ok: break;
    }
    return Reply::failure(command, kBusy);
}

// One page of friends ("pn" from 1); page 1 of an empty list is a valid page.
Reply GameServer::onFriendList(const Request& request, const World::Account& account) {
    const std::vector<World::Club> friends = world_.friendsOf(account.id);
    const std::size_t per = World::kFriendsPerPage;
    // Rounds up: at 10 a page, 21 friends give (21 + 9) / 10 = 3 pages, and no friends give 0.
    const std::size_t pages = (friends.size() + per - 1) / per;
    auto page = wholeNumber(request.text("pn"));
    if (!page || *page < 1 || static_cast<std::size_t>(*page) > std::max<std::size_t>(pages, 1))
        return Reply::failure("gfl", kFriendBadPage);
    // The page is within bounds by now, so the start index can't underflow. At 10 a page, page 3
    // covers indices 20 to 29 and stops early at the end of the list.
    Json n = Json::array();
    for (std::size_t i = (*page - 1) * per; i < friends.size() && i < static_cast<std::size_t>(*page) * per; ++i)
        n.push_back(friendRecord(friends[i]));
    Json p = Json::object();
    p["psc"] = std::to_string(pages);
    p["fsc"] = std::to_string(friends.size());
    p["fsx"] = std::to_string(World::kMaxFriends);
    p["n"] = n;
    return Reply::element("gfl", p);
}

// The dereference of clubNamed relies on checkFriend answering Ok only for a name that has a club.
Reply GameServer::onFriendSearch(const Request& request, const World::Account& account) {
    const std::string name = request.text("un");
    World::FriendResult r = world_.checkFriend(account.id, name);
    if (r != World::FriendResult::Ok) return friendFailure("qubn", r);
    return Reply::element("qubn", friendRecord(*world_.clubNamed(name)));
}

Reply GameServer::onFriendAdd(const Request& request, const World::Account& account) {
    World::FriendResult r = world_.addFriend(account.id, request.text("fn"));
    if (r != World::FriendResult::Ok) return friendFailure("afs", r);
    return Reply::element("afs", Json::object());
}

// Deletes by the "fk" field, where adding reads "fn"; both leave the decision to the world and
// answer success with an empty element.
Reply GameServer::onFriendDelete(const Request& request, const World::Account& account) {
    World::FriendResult r = world_.removeFriend(account.id, request.text("fk"));
    if (r != World::FriendResult::Ok) return friendFailure("dfs", r);
    return Reply::element("dfs", Json::object());
}

}  // namespace standin
