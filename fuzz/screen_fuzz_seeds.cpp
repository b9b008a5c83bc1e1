// The screen seeds, replayed through the screen fuzz entry; every screen of the table must
// have seeds of its own.
#include "FuzzScreens.h"
#include "ScreenFuzzEntry.h"
#include "SeedReplay.h"
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv) {
    const int rc = replaySeeds(argc, argv, bmFuzzScreen);
    if (rc != 0) return rc;
    std::set<std::string> seeded;
    if (DIR* d = opendir(argv[1])) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(std::string(argv[1]) + "/" + e->d_name);
            std::string first;
            std::getline(in, first);
            seeded.insert(first);
        }
        closedir(d);
    }
    int missing = 0;
    for (const FuzzScreen& s : fuzzScreens())
        if (!seeded.count(s.name)) {
            std::fprintf(stderr, "no seed names the screen %s\n", s.name);
            ++missing;
        }
    return missing == 0 ? 0 : 1;
}
