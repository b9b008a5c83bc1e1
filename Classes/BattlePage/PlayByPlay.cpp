#include "BattlePage/PlayByPlay.h"

#include "Containers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pbp {

namespace {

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

bool readFloat(const std::string& text, float* value) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    *value = static_cast<float>(v);
    return true;
}

int player(const std::string& text) {
    if (text.empty() || text.size() > 2) return -1;
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    const int n = std::atoi(text.c_str());
    return n < kPlayers ? n : -1;
}

}  // namespace

int readNumber(const std::string& text) { return eng::readInt(text).value_or(0); }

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

float quarterLength(const std::vector<Report>& events) {
    if (events.empty()) return 0;
    return std::max(0.0f, std::floor(eventTime(events.back())));
}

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

Action parseAction(const std::string& action) {
    Action a;
    std::vector<std::string> f = split(action, ';', 5);
    if (f.empty() || f[0].empty() || f[0].size() > 3) return a;
    for (char c : f[0])
        if (c < '0' || c > '9') return a;
    const int type = std::atoi(f[0].c_str());
    a.a1 = f.size() > 1 ? player(f[1]) : -1;
    a.a2 = f.size() > 2 ? player(f[2]) : -1;
    a.a3 = f.size() > 3 ? player(f[3]) : -1;
    // How many of the players each type uses.
    int uses = 0;
    switch (type) {
        case 0: case 10: uses = 3; break;
        case 2: case 3: case 4: case 5: case 11: case 12: uses = 2; break;
        case 6: case 7: case 8: case 9: uses = 1; break;
        default: uses = 0;
    }
    if ((uses >= 1 && a.a1 < 0) || (uses >= 2 && a.a2 < 0) || (uses >= 3 && a.a3 < 0)) return Action{};
    a.type = type;
    return a;
}

bool inWindow(float time, float elapsed) {
    const float d = time - elapsed;
    return static_cast<double>(d) > -0.1 && static_cast<double>(d) < 0.1;
}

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
    if (parts.size() > 1)
        for (const std::string& p : split(parts[1], '+', 6))
            if (l.players.size() < 5 && !p.empty()) l.players.push_back(p);
    if (parts.size() > 2) l.power = parts[2];
    return l;
}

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
