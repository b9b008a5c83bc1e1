#pragma once
// The one reading of an integer the game is handed (reply leaves and the texts made of them):
// an optional '-' and decimal digits whose value fits an int. Anything else is no number: out
// of range ("4294967296"), another number ("1e+23", "1.5"), "12abc", " 7", "+7", "".
// A library of its own (engine_numbers), so that code with no engine in it can use it too.
#include <optional>
#include <string>

namespace eng {

std::optional<int> readInt(const std::string& text);

}  // namespace eng
