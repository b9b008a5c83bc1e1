// Friendships between clubs: one list per account, kept the same on both sides.
#include "World.h"

#include <algorithm>

namespace standin {

// Finds clubs by name or user key and keeps friendships as lists of account ids in friends_. A
// friendship is stored in both clubs' lists, so adding and removing touch both sides under a
// single hold of mutex_. checkFriend and addFriend share checkFriendLocked, which gives the same
// verdict for the preview and the real change. friendsOf turns the stored ids back into clubs.
std::optional<World::Club> World::clubNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, club] : clubs_)
        if (!name.empty() && club.name == name) return club;
    return std::nullopt;
}

std::optional<World::Club> World::clubWithKey(const std::string& userKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, club] : clubs_)
        if (!userKey.empty() && club.userKey == userKey) return club;
    return std::nullopt;
}

// The caller must already hold mutex_. *friendId is written only on Ok, and a null pointer is
// allowed for a check alone.
World::FriendResult World::checkFriendLocked(int accountId, const std::string& name, int* friendId) const {
    int other = 0;
    for (const auto& [id, club] : clubs_)
        if (!name.empty() && club.name == name) other = id;
    // 0 stands for no club found, so an empty name also ends here.
    if (other == 0 || !clubs_.count(accountId)) return FriendResult::NoSuchClub;
    if (other == accountId) return FriendResult::Self;
    auto mine = friends_.find(accountId);
    if (mine != friends_.end() && std::count(mine->second.begin(), mine->second.end(), other))
        return FriendResult::Already;
    // Uses find because this method is const, and a missing list counts as 0 friends.
    auto count = [&](int id) {
        auto it = friends_.find(id);
        return it == friends_.end() ? std::size_t{0} : it->second.size();
    };
    // Both sides must have room: the friendship is stored on both.
    if (count(accountId) >= kMaxFriends || count(other) >= kMaxFriends) return FriendResult::Full;
    if (friendId) *friendId = other;
    return FriendResult::Ok;
}

World::FriendResult World::checkFriend(int accountId, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return checkFriendLocked(accountId, name, nullptr);
}

World::FriendResult World::addFriend(int accountId, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    int other = 0;
    // The check and both insertions run under one lock, so no other thread can fill a list in
    // between.
    FriendResult r = checkFriendLocked(accountId, name, &other);
    if (r != FriendResult::Ok) return r;
    friends_[accountId].push_back(other);
    friends_[other].push_back(accountId);
    return FriendResult::Ok;
}

World::FriendResult World::removeFriend(int accountId, const std::string& friendKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    int other = 0;
    for (const auto& [id, club] : clubs_)
        if (!friendKey.empty() && club.userKey == friendKey) other = id;
    // This may create an empty list for the account, which the other methods treat just like a
    // missing one.
    auto& mine = friends_[accountId];
    auto it = std::find(mine.begin(), mine.end(), other);
    if (other == 0 || it == mine.end()) return FriendResult::NotFriend;
    mine.erase(it);
    auto& theirs = friends_[other];
    // remove takes out every match and tolerates none, so the other side ends up without this
    // account in either case.
    theirs.erase(std::remove(theirs.begin(), theirs.end(), accountId), theirs.end());
    return FriendResult::Ok;
}

std::vector<World::Club> World::friendsOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Club> out;
    auto it = friends_.find(accountId);
    if (it == friends_.end()) return out;
    for (int id : it->second) {
        auto club = clubs_.find(id);
        // An id whose club is gone is skipped, so the result can be shorter than the stored list.
        if (club != clubs_.end()) out.push_back(club->second);
    }
    return out;
}

}  // namespace standin
