#pragma once
// Reading a number the server sent as a reply leaf: the whole text must be a decimal integer
// (an optional minus sign and digits) in int range, or it is not a number at all.
#include "Containers.h"
#include <optional>
#include <string>

std::optional<int> replyInt(const std::string& text);
// The leaf under `key` of a dictionary (null or another kind: no number).
std::optional<int> replyInt(eng::Ref* dictionary, const std::string& key);
