// Checks one quarter's play-by-play against every rule the replay relies on: the event format,
// ten positions with one ball holder, times rising, each action's players consistent with the
// ball holder before it and with the sides, and the points the quarter scored. Independent of
// the writer (it reads only the text), shared by the stand-in's and the client's tests.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "StandinTestUtil.h"

namespace pbp_check {

using standin_test::split;

inline bool isInt(const std::string& s, int lo, int hi, int* value) {
    if (s.empty() || s.size() > 3) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    *value = std::atoi(s.c_str());
    return *value >= lo && *value <= hi;
}

// Tenths of a second of "s.d"; -1 when it is not that form.
inline int tenths(const std::string& s) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 2 != s.size()) return -1;
    int whole = 0, tenth = 0;
    if (!isInt(s.substr(0, dot), 0, 999, &whole) || !isInt(s.substr(dot + 1), 0, 9, &tenth)) return -1;
    return whole * 10 + tenth;
}

// How long the replay's animation of each action type lasts, in tenths (rounded up).
inline int actionTenths(int type) {
    switch (type) {
        case 0: return 30;
        case 2: return 5;
        case 3: case 4: case 5: case 12: return 11;
        case 6: case 7: case 8: case 9: return 15;
        case 10: return 33;
        case 11: return 23;
        default: return 0;
    }
}

struct Result {
    std::vector<std::string> errors;
    int home = 0, away = 0;  // points scored
    int events = 0;
    int length = 0;  // whole seconds
    bool ok() const { return errors.empty(); }
    std::string text() const {
        std::string t;
        for (std::size_t i = 0; i < errors.size() && i < 5; ++i) t += errors[i] + "\n";
        return t;
    }
};

// `first`: the first quarter, which opens with the tip-off.
inline Result check(const std::string& br, bool first) {
    Result r;
    auto fail = [&](int event, const std::string& what) {
        r.errors.push_back("event " + std::to_string(event) + ": " + what);
    };
    const std::vector<std::string> events = split(br, '#');
    r.events = static_cast<int>(events.size());
    if (events.size() < 2) fail(0, "fewer than two events");
    int lastTime = -1, holderBefore = -1, lastType = -1, lastActionEnd = 0, beforeLastEnd = 0;
    bool scoredBefore = false;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const int n = static_cast<int>(e);
        const std::vector<std::string> f = split(events[e], '+');
        if (f.size() != 3) {
            fail(n, "not three fields");
            return r;
        }
        beforeLastEnd = lastActionEnd;
        const int t = tenths(f[0]);
        if (t < 0) fail(n, "bad time " + f[0]);
        if (e == 0 && t != 0) fail(n, "the first event is not at 0");
        // The replay fires one event per frame in a 0.2 s window: events must stand apart.
        if (e > 0 && t < lastTime + 5) fail(n, "less than 0.5 s after the event before");
        if (e > 0 && t < lastActionEnd) fail(n, "before the action before it has ended");
        lastTime = t;
        const std::vector<std::string> pos = split(f[1], '|');
        if (pos.size() != 10) {
            fail(n, "not ten positions");
            return r;
        }
        int holder = -1, holders = 0;
        for (int i = 0; i < 10; ++i) {
            const std::vector<std::string> entry = split(pos[static_cast<std::size_t>(i)], ';');
            int number = -1;
            if (entry.size() != 4 || !isInt(entry[0], 0, 9, &number) || number != i) {
                fail(n, "entry " + std::to_string(i) + " malformed: " + pos[static_cast<std::size_t>(i)]);
                continue;
            }
            if (entry[1] == "t") {
                holder = i;
                ++holders;
            } else if (entry[1] != "f") {
                fail(n, "holder mark neither t nor f");
            }
            const std::vector<std::string> xy = split(entry[3], ',');
            int x = -1, y = -1;
            if (xy.size() != 2 || !isInt(xy[0], 0, 960, &x) || !isInt(xy[1], 0, 640, &y))
                fail(n, "position off the court: " + entry[3]);
        }
        if (holders != 1) fail(n, std::to_string(holders) + " ball holders");
        const std::vector<std::string> a = split(f[2], ';');
        int type = -1, a1 = -1, a2 = -1, a3 = -1;
        if (a.size() != 4 || !isInt(a[0], 0, 12, &type) || !isInt(a[1], 0, 9, &a1) || !isInt(a[2], 0, 9, &a2) ||
            !isInt(a[3], 0, 9, &a3)) {
            fail(n, "bad action " + f[2]);
            continue;
        }
        auto home = [](int p) { return p < 5; };
        if (e > 0) {
            if (scoredBefore && type != 1) fail(n, "a basket is not followed by the inbound run");
            const bool tip = type == 0;
            if (tip != (first && e == 1)) fail(n, tip ? "tip-off outside its place" : "no tip-off");
            switch (type) {
                case 0:
                    if (!home(a1) || home(a2) || holder != a3) fail(n, "tip-off players");
                    break;
                case 1:
                    if (scoredBefore ? home(holder) == home(holderBefore) : holder != holderBefore)
                        fail(n, "the ball changed hands on a run");
                    break;
                case 2: case 4: case 5:
                    if (a1 != holderBefore || home(a2) == home(a1) || holder != a2)
                        fail(n, "steal or interception not by an opponent of the holder");
                    break;
                case 3: case 12:
                    if (a1 != holderBefore || a2 == a1 || home(a2) != home(a1) || holder != a2)
                        fail(n, "pass not from the holder to a team-mate");
                    break;
                case 6: case 7: case 8: case 9:
                    if (a1 != holderBefore || holder != a1) fail(n, "basket not by the holder");
                    if (home(a1)) r.home += (type == 6 || type == 8) ? 2 : 3;
                    else r.away += (type == 6 || type == 8) ? 2 : 3;
                    break;
                case 10:
                    if (a1 != holderBefore || home(a2) == home(a1) || holder != a3)
                        fail(n, "block not of the holder by an opponent");
                    break;
                case 11:
                    if (a1 != holderBefore || holder != a2) fail(n, "miss not by the holder or rebound lost");
                    break;
                default:
                    fail(n, "action type the writer never uses");
            }
        }
        scoredBefore = e > 0 && type >= 6 && type <= 9;
        lastType = type;
        holderBefore = holder;
        lastActionEnd = t + actionTenths(type);
    }
    r.length = lastTime / 10;
    // The replay ends the quarter a second before its length; every action must come before.
    if (events.size() >= 2 && beforeLastEnd >= (r.length - 1) * 10)
        fail(r.events - 2, "the last action would be cut off by the end of the quarter");
    (void)lastType;
    return r;
}

}  // namespace pbp_check
