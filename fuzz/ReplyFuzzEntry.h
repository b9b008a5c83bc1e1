#pragma once
// One fuzz input taken as the text of a server reply: split into lines as the client does,
// each line converted as the screens do, and the whole handed to a reply handler. Shared
// by the libFuzzer target and the test that replays the seed corpus.
#include <cstddef>
#include <cstdint>

int bmFuzzReply(const uint8_t* data, size_t size);
