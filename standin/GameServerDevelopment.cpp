// Player development: feeding a player ("udbb", the server's choice of feed "scbr") and
// promoting him ("adbr", the server's choice of the two materials "sxbr").
#include "GameServer.h"

namespace standin {

namespace {

// The non-empty values of key1 .. keyN.
std::vector<std::string> numbered(const Request& request, const std::string& prefix, int count) {
    std::vector<std::string> out;
    // Counting starts at 1 and includes the last number: prefix "bk" with count 6 reads "bk1" to
    // "bk6".
    for (int i = 1; i <= count; ++i) {
        std::string v = request.text(prefix + std::to_string(i));
        // Gaps close up, so "a", "" and "b" give a list of two. The position in the list therefore
        // does not tell which numbered field a value came from, and repeated values are kept.
        if (!v.empty()) out.push_back(std::move(v));
    }
    return out;
}

// The number of cards a feed suggestion asks the world for, equal to the six numbered fields that
// feeding reads. Raising one without the other would suggest cards that a feed request cannot
// carry.
constexpr std::size_t kFeedMaterials = 6;
// The same tie holds for promotion, which reads two numbered fields of each kind.
constexpr std::size_t kPromotionMaterials = 2;

}  // namespace

Reply GameServer::onFeedPlayer(const Request& request, const World::Account& account) {
    using R = World::FeedResult;
    // The bare "bk" is the player to be fed, while "bk1" to "bk6" are the first list of materials
    // and "pk1" to "pk6" the second. The bare key is not part of either list, since numbering
    // starts at 1.
    const R result =
        world_.feedPlayer(account.id, request.text("bk"), numbered(request, "bk", 6), numbered(request, "pk", 6));
    switch (result) {
    case R::Ok: break;
    // A missing club and a request without material give the same number, so the client cannot
    // tell them apart.
    case R::NoClub:
    case R::NoMaterial: return Reply::failure("udbb", kBusy);
    case R::NoPlayer: return Reply::failure("udbb", kFeedNoPlayer);
    case R::NoSilver: return Reply::failure("udbb", kFeedNoSilver);
    case R::TooFew: return Reply::failure("udbb", kFeedTooFew);
    case R::NotBench: return Reply::failure("udbb", kFeedNotBench);
    case R::NoCard: return Reply::failure("udbb", kFeedNoCard);
    case R::SamePlayer: return Reply::failure("udbb", kFeedSamePlayer);
    case R::TopLevel: return Reply::failure("udbb", kFeedTopLevel);
    }
    // Fetched after the feeding, so the roster flag and the silver describe the club as the
    // feeding left it.
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("udbb", kBusy);
    return Reply::element("udbb", Json{{"isbs", World::rosterOverLimit(*club) ? "1" : "0"},
                                       {"ug", std::to_string(club->silver)}});
}

Reply GameServer::onFeedSuggestion(const Request& request, const World::Account& account) {
    // Here "zdl" tells the world whom the suggestion is for, although in a bag entry the same key
    // carries a card's power.
    auto cards = world_.feedSuggestion(account.id, request.text("zdl"), kFeedMaterials);
    // An empty result means there is no target. A target with no fitting cards is a success whose
    // "n" is an empty array.
    if (!cards) return Reply::failure("scbr", kSuggestNoTarget);
    Json n = Json::array();
    for (const World::BagCard& b : *cards) n.push_back(bagEntry(b));
    return Reply::line(Json::array({Json{{"c", "scbr"}, {"p", Json::object()}, {"n", n}}}));
}

Reply GameServer::onPromotionSuggestion(const Request& request, const World::Account& account) {
    // Works like the feed suggestion, but the player comes under "bk" and at most the promotion's
    // number of cards is asked for.
    auto cards = world_.promotionSuggestion(account.id, request.text("bk"), kPromotionMaterials);
    if (!cards) return Reply::failure("sxbr", kSuggestNoTarget);
    Json n = Json::array();
    for (const World::BagCard& b : *cards) n.push_back(bagEntry(b));
    return Reply::line(Json::array({Json{{"c", "sxbr"}, {"p", Json::object()}, {"n", n}}}));
}

Reply GameServer::onPromotePlayer(const Request& request, const World::Account& account) {
    using R = World::PromoteResult;
    // As in feeding, the bare "bk" is the player himself. The materials come from "bk1" and "bk2"
    // together with "id1" and "id2", and empty fields are left out before the world counts them.
    switch (world_.promotePlayer(account.id, request.text("bk"), numbered(request, "bk", 2), numbered(request, "id", 2))) {
    // Success carries no new figures; a client that wants the promoted player's values has to ask
    // for them with another command.
    case R::Ok: return Reply::element("adbr", Json::object());
    case R::NoClub: return Reply::failure("adbr", kBusy);
    case R::TopStars: return Reply::failure("adbr", kPromoteTopStars);
    case R::OtherBand: return Reply::failure("adbr", kPromoteOtherBand);
    case R::NotBench: return Reply::failure("adbr", kPromoteNotBench);
    case R::TooFew: return Reply::failure("adbr", kPromoteTooFew);
    // Two different results share one failure number here, so the client shows the same answer for
    // both.
    case R::NoPlayer:
    case R::SamePlayer: return Reply::failure("adbr", kPromoteNoPlayer);
    case R::NotTwo: return Reply::failure("adbr", kPromoteNotTwo);
    case R::NotAtCap: return Reply::failure("adbr", kPromoteNotAtCap);
    case R::NoCard: return Reply::failure("adbr", kPromoteNoCard);
    }
    return Reply::notice("perr");
}

}  // namespace standin
