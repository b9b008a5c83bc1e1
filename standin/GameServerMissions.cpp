// The welfare club's missions ("patt" lists them as "key-state", "att" takes one's reward)
// and the gift codes ("dhjh").
#include "GameServer.h"

namespace standin {

namespace {

// Lists the missions of an account, claims their rewards and redeems gift codes, with the world
// deciding and keeping the record. Results other than success become failure numbers. Missions and
// code gifts share one text form, a key and a number joined by a dash and the entries by bars,
// though the number is a state for a mission and a count for a gift.
std::string joinedEntries(const std::vector<std::pair<std::string, int>>& entries) {
    std::string out;
    // The bar goes before every entry but the first: a with 2 and b with 1 give "a-2|b-1". No
    // entries give an empty text.
    for (const auto& [key, count] : entries) out += (out.empty() ? "" : "|") + key + "-" + std::to_string(count);
    return out;
}

}  // namespace

Reply GameServer::onMissions(const Request&, const World::Account& account) {
    auto missions = world_.missionsOf(account.id);
    // This is for a missing result; an existing but empty mission list is a success with an empty
    // "ak".
    if (!missions) return Reply::failure("patt", kBusy);
    std::string ak;
    // The state is sent as the number behind its enumerator, so reordering the enumerators in the
    // world would change what clients read.
    for (const auto& [key, state] : *missions)
        ak += (ak.empty() ? "" : "|") + key + "-" + std::to_string(static_cast<int>(state));
    return Reply::element("patt", Json{{"ak", ak}});
}

Reply GameServer::onClaimMission(const Request& request, const World::Account& account) {
    switch (world_.claimMission(account.id, request.text("mk"))) {
    // The reply does not say what the reward was; it confirms the claim and nothing more.
    case World::ClaimResult::Ok: return Reply::element("att", Json::object());
    case World::ClaimResult::NoClub: return Reply::failure("att", kMissionNoClub);
    case World::ClaimResult::NoMission: return Reply::failure("att", kMissionUnknown);
    case World::ClaimResult::NotAchieved: return Reply::failure("att", kMissionNotAchieved);
    case World::ClaimResult::AlreadyClaimed: return Reply::failure("att", kMissionClaimed);
    }
    return Reply::failure("att", kBusy);
}

Reply GameServer::onGiftCode(const Request& request, const World::Account& account) {
    // Filled by the redeeming call and read after Ok alone, so a refused code reveals none of its
    // contents.
    World::GiftCode got;
    switch (world_.redeemGiftCode(account.id, request.text("co"), &got)) {
    case World::RedeemResult::Ok: break;
    case World::RedeemResult::NoClub: return Reply::failure("dhjh", kBusy);
    case World::RedeemResult::NoCode: return Reply::failure("dhjh", kCodeWrong);
    case World::RedeemResult::UsedUp: return Reply::failure("dhjh", kCodeUsed);
    case World::RedeemResult::AlreadyRedeemed: return Reply::failure("dhjh", kCodeRedeemed);
    case World::RedeemResult::Expired: return Reply::failure("dhjh", kCodeExpired);
    }
    // The amounts are those of the code itself, not the club's new totals.
    return Reply::element("dhjh", Json{{"g", std::to_string(got.silver)},
                                       {"t", std::to_string(got.gold)},
                                       {"e", std::to_string(got.experience)},
                                       {"ik", joinedEntries(got.items)},
                                       {"pk", joinedEntries(got.cards)}});
}

}  // namespace standin
