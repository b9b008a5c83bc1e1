#pragma once
// Exact time base of the frame loop: one second is 1,440,000 ticks, so frames (1/60 s),
// animation frames (1/24 s) and the usual decimal intervals are whole numbers of ticks.
#include <cmath>

namespace eng {

typedef long long Ticks;
constexpr Ticks kTicksPerSecond = 1440000;
constexpr Ticks kTicksPerFrame = kTicksPerSecond / 60;

inline Ticks secondsToTicks(double s) { return static_cast<Ticks>(std::llround(s * kTicksPerSecond)); }
inline double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

// Seconds since the epoch as the game sees them; tests set it, the frame loop advances it.
class WallClock {
public:
    static double now();
    static void set(double secondsSinceEpoch);
    static void advance(double seconds);
    // Back to following the real system clock.
    static void useSystemClock();
};

} // namespace eng
