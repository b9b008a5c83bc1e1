#pragma once
// What openers see of the welfare club: it is opened by its page-table name, "WealClubSystem",
// at z 9; it needs no calls from its opener and tells nobody when it closes.
namespace weal {
constexpr const char* kPageName = "WealClubSystem";
}
