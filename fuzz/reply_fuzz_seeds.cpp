// The reply seeds, replayed through the reply fuzz entry.
#include "ReplyFuzzEntry.h"
#include "SeedReplay.h"

int main(int argc, char** argv) { return replaySeeds(argc, argv, bmFuzzReply); }
