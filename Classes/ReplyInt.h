#pragma once
// A number the server sent under `key` of a reply dictionary, read by eng::readInt. A missing
// key, another kind of leaf or no dictionary is no number, so the caller keeps what it had.
#include "Containers.h"
#include <optional>
#include <string>

std::optional<int> replyInt(eng::Ref* dictionary, const std::string& key);
