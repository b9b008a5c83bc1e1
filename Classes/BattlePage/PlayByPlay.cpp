/*
 * Turns the server's play-by-play, line-up and player strings into plain structs, and holds the
 * arithmetic of the event clock and the stamina. The parsers share split, which caps how many
 * pieces it makes, and readFloat and player, which refuse bad text. parseEvents leaves an event's
 * fields as raw text; eventTime, parsePositions and parseAction read them later. Apart from the
 * constant action table there is no state, so call order does not matter.
 */
#include "BattlePage/PlayByPlay.h"

#include "Containers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdlib>

namespace pbp {

namespace {

// Stops once `most` pieces exist and drops the rest, so a caller that asks for one more than it
// accepts can notice a surplus field. Empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char sep, std::size_t most) {
    std::vector<std::string> out;
    std::string part;
    for (char c : text) {
        if (c != sep) {
            part += c;
            continue;
        }
        out.push_back(part);
        part.clear();
        if (out.size() >= most) return out;
    }
    out.push_back(part);
    return out;
}

// Takes a leading number and ignores text behind it ("12.5x" reads 12.5). A refusal leaves *value
// untouched.
bool readFloat(const std::string& text, float* value) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    *value = static_cast<float>(v);
    return true;
}

int player(const std::string& text) {
    if (text.empty() || text.size() > 2 || text[0] == '-') return -1;
    const int n = eng::readInt(text).value_or(-1);
    return n < kPlayers ? n : -1;
}

}  // namespace

int readNumber(const std::string& text) { return eng::readInt(text).value_or(0); }

// Each step rounds to single precision, which decides the edges: v = 2^30 gives r 0.5 and style 2,
// while v = 2^31 - 1 rounds up to r 1 and style 3.
int randomStyle(long v) {
    const float r = static_cast<float>(v) * (1.0f / 2147483648.0f);
    const float doubled = r + r;
    const float style = doubled + 1.0f;
    return static_cast<int>(style);
}

std::vector<Report> parseEvents(const std::string& br) {
    std::vector<Report> out;
    if (br.size() > kMaxPlayByPlayBytes) return out;
    for (const std::string& piece : split(br, '#', kMaxEvents)) {
        // Four pieces are allowed so that an event with a surplus "+" has size 4 and is dropped,
        // not cut to three.
        std::vector<std::string> f = split(piece, '+', 4);
        if (f.size() != 3) continue;
        out.push_back({f[0], f[1], f[2]});
    }
    return out;
}

float eventTime(const Report& r) {
    float t = 0;
    return readFloat(r.time, &t) ? t : 0.0f;
}

// Only the last event is read, so 47.8 gives 47. If its time is unreadable or negative the length
// is 0, which tickStamina and lumpDrain treat as no drain.
float quarterLength(const std::vector<Report>& events) {
    if (events.empty()) return 0;
    return std::max(0.0f, std::floor(eventTime(events.back())));
}

// An unreadable entry still takes its place in the list. "3;t;0;12.5,40" gives number 3, holder, x
// 12.5 and y 40; x may be set although y failed, so use them only when placed is true.
std::vector<Position> parsePositions(const std::string& positions) {
    std::vector<Position> out;
    for (const std::string& entry : split(positions, '|', kPlayers)) {
        if (out.size() >= static_cast<std::size_t>(kPlayers)) break;
        Position p;
        std::vector<std::string> f = split(entry, ';', 5);
        if (f.size() >= 1) p.number = player(f[0]);
        if (f.size() >= 2) p.holder = f[1] == "t";
        if (f.size() >= 4) {
            std::vector<std::string> xy = split(f[3], ',', 3);
            p.placed = xy.size() == 2 && readFloat(xy[0], &p.x) && readFloat(xy[1], &p.y);
        }
        out.push_back(p);
    }
    return out;
}

int ballHolder(const std::vector<Position>& positions) {
    for (const Position& p : positions)
        if (p.holder && p.number >= 0) return p.number;
    return -1;
}

namespace {

using R = Role;
// Rows are found by the type column, not by position. The players count decides which of a1 to a3
// parseAction insists on, even where the role is None.
const ActionType kActionTypes[] = {
    // type, players, roles of a1-a3, seconds, chain, shot, intercepted, blocked, points
    {0, 3, {R::JumpBallA, R::JumpBallB, R::JumpBallGetter}, 3.0f, Routine::JumpBall, Shot::Unchanged, false, false, 0},
    {1, 0, {R::None, R::None, R::None}, 0.0f, Routine::Run, Shot::Unchanged, false, false, 0},
    {2, 2, {R::None, R::Receiver, R::None}, 11.0f / 24.0f, Routine::Steal, Shot::Unchanged, false, false, 0},
    {3, 2, {R::Passer, R::Receiver, R::None}, 1.09f, Routine::Pass, Shot::Unchanged, false, false, 0},
    {4, 2, {R::Passer, R::Receiver, R::None}, 1.09f, Routine::Pass, Shot::Unchanged, true, false, 0},
    {5, 2, {R::Passer, R::Receiver, R::None}, 1.09f, Routine::Pass, Shot::Unchanged, true, false, 0},
    {6, 1, {R::Shooter, R::None, R::None}, 1.5f, Routine::Shot, Shot::Made, false, false, 2},
    {7, 1, {R::Shooter, R::None, R::None}, 1.5f, Routine::Shot, Shot::Made, false, false, 3},
    {8, 1, {R::Dunker, R::None, R::None}, 1.5f, Routine::Dunk, Shot::Made, false, false, 2},
    {9, 1, {R::Dunker, R::None, R::None}, 1.5f, Routine::Dunk, Shot::Made, false, false, 3},
    {10, 3, {R::Shooter, R::Blocker, R::BallGetter}, 3.3f, Routine::Block, Shot::Missed, false, true, 0},
    {11, 2, {R::Shooter, R::BallGetter, R::None}, 2.3f, Routine::Rebound, Shot::Missed, false, false, 0},
    {12, 2, {R::Passer, R::Receiver, R::None}, 1.09f, Routine::Pass, Shot::Unchanged, false, false, 0},
};

}  // namespace

const ActionType* actionType(int type) {
    for (const ActionType& row : kActionTypes)
        if (row.type == type) return &row;
    return nullptr;
}

// "3;4;7" gives type 3 with a1 4 and a2 7; "3;4" lacks the second player and gives the default
// Action. A type without a row keeps its number, so actionType can still return null for it.
Action parseAction(const std::string& action) {
    Action a;
    std::vector<std::string> f = split(action, ';', 5);
    if (f.empty() || f[0].empty() || f[0].size() > 3 || f[0][0] == '-') return a;
    const std::optional<int> read = eng::readInt(f[0]);
    if (!read) return a;
    const int type = *read;
    a.a1 = f.size() > 1 ? player(f[1]) : -1;
    a.a2 = f.size() > 2 ? player(f[2]) : -1;
    a.a3 = f.size() > 3 ? player(f[3]) : -1;
    const ActionType* row = actionType(type);
    const int uses = row ? row->players : 0;
    if ((uses >= 1 && a.a1 < 0) || (uses >= 2 && a.a2 < 0) || (uses >= 3 && a.a3 < 0)) return Action{};
    a.type = type;
    return a;
}

// An event at 12.35 passes at elapsed 12.3 and again at 12.4, so this test alone does not make an
// event fire once.
bool inWindow(float time, float elapsed) {
    const float d = time - elapsed;
    return static_cast<double>(d) > -0.1 && static_cast<double>(d) < 0.1;
}

// Ten ticks a second spread the drain evenly: 30 over 60 seconds takes 0.05 a tick. The last step
// may end below zero; the next call turns that into 0.
float tickStamina(float stamina, float drain, float quarterLength) {
    if (static_cast<double>(stamina) < 0.0001) return 0.0f;
    if (quarterLength <= 0) return stamina;  // no quarter to spread the drain over
    return static_cast<float>(static_cast<double>(stamina) -
                              static_cast<double>(drain) / (static_cast<double>(quarterLength) * 10.0));
}

bool quarterOver(float quarterLength, float elapsed) {
    const float left = quarterLength - elapsed;
    return static_cast<double>(left) < 1.0001;
}

// Counts whole seconds only: drain 30, length 60 and elapsed 57.5 leave 2 seconds and cost 1.
float lumpDrain(float drain, float quarterLength, float elapsed) {
    if (quarterLength <= 0) return 0;
    const float remaining = std::trunc(quarterLength - elapsed);
    return drain / quarterLength * remaining;
}

LineUp parseLineUp(const std::string& text) {
    LineUp l;
    std::vector<std::string> parts = split(text, '#', 4);
    if (!parts.empty()) {
        std::vector<std::string> t = split(parts[0], '|', 5);
        if (t.size() > 0) l.attack = t[0];
        if (t.size() > 1) l.attackLevel = t[1];
        if (t.size() > 2) l.defence = t[2];
        if (t.size() > 3) l.defenceLevel = t[3];
    }
    // Empty pieces are skipped and later players move up; asking for six lets "a+b++d+e+f" still
    // fill five.
    if (parts.size() > 1)
        for (const std::string& p : split(parts[1], '+', 6))
            if (l.players.size() < 5 && !p.empty()) l.players.push_back(p);
    if (parts.size() > 2) l.power = parts[2];
    return l;
}

// A missing field leaves its default. A drain of 1500 is held to 1000 and a negative one to 0.
PlayerFields parsePlayer(const std::string& text) {
    PlayerFields p;
    std::vector<std::string> f = split(text, '|', 9);
    if (f.size() > 0) p.key = f[0];
    if (f.size() > 2) p.drain = std::clamp(readNumber(f[2]), 0, kMaxStamina);
    if (f.size() > 3) p.recovery = std::clamp(readNumber(f[3]), 0, kMaxStamina);
    if (f.size() > 5) p.quality = readNumber(f[5]);
    return p;
}

}  // namespace pbp
