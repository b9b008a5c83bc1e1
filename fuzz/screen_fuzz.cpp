// libFuzzer target: a screen built over the package, its replies from the fuzz input.
#include "ScreenFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return bmFuzzScreen(data, size); }
