/*
 * Feeds the files of one folder to a fuzz entry and sums up the outcome as an exit code: 0 when
 * all could be read, 1 for an unreadable file or a folder that yields no names, 2 for a wrong
 * argument count.
 */
#include "SeedReplay.h"
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int replaySeeds(int argc, char** argv, FuzzEntry entry) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting makes runs repeatable.
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", dir.c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& n : names) {
        std::ifstream in(dir + "/" + n, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", n.c_str());
            ++failed;
            continue;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The entry's result is ignored: failed counts unreadable files only.
        entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu passed, %d failed\n", names.size() - static_cast<size_t>(failed), failed);
    return failed == 0 ? 0 : 1;
}
