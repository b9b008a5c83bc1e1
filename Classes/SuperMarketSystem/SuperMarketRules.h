#pragma once
// The shop hub's numbers, with no engine in them: the price of the next bench seat, whether
// a stamina refill can be offered, and the failure texts of its two purchases.
#include <optional>
#include <string>

namespace market {

constexpr int kMaxFigure = 2000000000;  // a seat count or price is held to this

// What the player is asked to confirm.
enum class Pending { None = 0, Stamina = 1, BenchSeat = 2 };

// The gold of the seat that brings the count to owned + 1, from "n-cost|n-cost|...": the cost
// of the first entry whose n matches. None when no entry matches or a piece is no number.
std::optional<int> seatPrice(const std::string& prices, int owned);
// A refill is offered while the current stamina is below the maximum (both read as numbers).
bool staminaBelowMaximum(const std::string& current, const std::string& maximum);
// The box of an "autf" or "abvf" failure number.
const char* failureText(int number);

}  // namespace market
