#pragma once
// Replays every file of a seed folder through a fuzz entry, so the regular build runs the
// same checks without libFuzzer: `PROGRAM CORPUS_DIR`. A failed check aborts.
#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

int replaySeeds(int argc, char** argv, FuzzEntry entry);
