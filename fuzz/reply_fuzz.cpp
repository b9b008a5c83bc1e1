// libFuzzer target: reply text → splitter, JSON conversion and reply handler.
#include "ReplyFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return bmFuzzReply(data, size); }
