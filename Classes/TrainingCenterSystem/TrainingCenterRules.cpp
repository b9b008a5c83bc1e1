/*
 * Maps a level to the number of strip fifths and splits a joined list, returning it empty when the
 * part count is wrong.
 */
#include "TrainingCenterSystem/TrainingCenterRules.h"
#include "TextUtils.h"

namespace training {

int stripParts(int level) {
    if (level <= 20) return 1;
    if (level <= 40) return 2;
    if (level <= 60) return 3;
    if (level <= 85) return 4;
    return 5;
}

std::vector<std::string> yesterdayList(const std::string& joined) {
    std::vector<std::string> parts = split(joined, "|");
    if (parts.size() != kYesterday) parts.clear();
    return parts;
}

}  // namespace training
