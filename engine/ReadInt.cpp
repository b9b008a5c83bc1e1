#include "ReadInt.h"
#include <charconv>

namespace eng {

std::optional<int> readInt(const std::string& text) {
    // from_chars takes no '+', no space and no base prefix: exactly the form wanted.
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace eng
