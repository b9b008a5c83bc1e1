#pragma once
// The replay's data with no engine in it: one quarter's play-by-play read into events, the
// pieces of an event, the line-up and player strings of the pre-match reply, and the rules
// of the event player and the stamina that are pure arithmetic. Everything read from the
// server is bounded and checked before it is used: a malformed piece is passed over.
#include <string>
#include <vector>

// One play-by-play event: its raw fields.
struct Report {
    std::string time;
    std::string positions;
    std::string action;
};

// One player's stamina during a replay.
struct playerBlood {
    std::string key;
    float stamina = 100.0f;
    float drain = 0.0f;     // lost over one whole quarter on court
    float recovery = 0.0f;  // gained per quarter on the bench
};

namespace pbp {

constexpr int kPlayers = 10;
// More events than any quarter holds; the rest of a longer string is dropped.
constexpr std::size_t kMaxEvents = 2000;
constexpr std::size_t kMaxPlayByPlayBytes = 512 * 1024;
// Figures from the server are held to these where they are read, so that every sum and
// product the replay and the result window make of them stays inside int: a score or a
// power, and a stamina figure (drain, recovery: a quarter's worth, in hundredths of a full bar;
// a drain past a full bar empties the bar before the quarter ends, so it is kept up to ten bars).
constexpr int kMaxFigure = 99'999'999;
constexpr int kMaxStamina = 1000;

// Events in order; an event without exactly three fields is dropped.
std::vector<Report> parseEvents(const std::string& br);
// The integer part of the last event's time (0 without events).
float quarterLength(const std::vector<Report>& events);
float eventTime(const Report& r);

struct Position {
    int number = -1;       // 0-9, -1 when the entry is unreadable
    bool holder = false;   // field 2 is "t"
    bool placed = false;   // the coordinates were readable
    float x = 0, y = 0;
};
// At most ten entries, in order.
std::vector<Position> parsePositions(const std::string& positions);
// The first entry marked "t" with a readable number, or -1.
int ballHolder(const std::vector<Position>& positions);

struct Action {
    int type = -1;  // -1: unreadable, passed over
    int a1 = -1, a2 = -1, a3 = -1;
};

// What the replay does with an action's players.
enum class Role { None, JumpBallA, JumpBallB, JumpBallGetter, Passer, Receiver, Shooter, Dunker, Blocker, BallGetter };
// The animation chain an action starts; Run starts none (the players move on at once).
enum class Routine { Run, JumpBall, Steal, Pass, Shot, Dunk, Block, Rebound };
// How an action leaves the shot: as it was, made or missed.
enum class Shot { Unchanged, Made, Missed };

// One action type of the play-by-play: the players it names (a1 to a3, each 0-9), their roles,
// how long its animation runs, its chain, and what it does to the shot.
struct ActionType {
    int type;
    int players;
    Role roles[3];
    float seconds;
    Routine routine;
    Shot shot;
    bool intercepted;  // a pass that is caught by the other side
    bool blocked;
    int points;        // what the basket counts when the ball drops through the rim
};
// The row of a type; null for a type the replay does not know (passed over).
const ActionType* actionType(int type);
// A type whose players are not all 0-9 reads as type -1.
Action parseAction(const std::string& action);

// The firing window: -0.1 < event time - elapsed < 0.1, the difference in single precision.
bool inWindow(float time, float elapsed);
// One 0.1 s tick of a player on court.
float tickStamina(float stamina, float drain, float quarterLength);
// The clock's end rule: less than 1.0001 s left.
bool quarterOver(float quarterLength, float elapsed);
// What the rest of a quarter would have cost, taken at once at its end.
float lumpDrain(float drain, float quarterLength, float elapsed);

// A line-up string: tactics "#" five player strings joined by "+" "#" power.
struct LineUp {
    std::string attack, attackLevel, defence, defenceLevel;
    std::vector<std::string> players;  // at most five
    std::string power;
};
LineUp parseLineUp(const std::string& text);

// The player string's fields this replay reads.
struct PlayerFields {
    std::string key;
    int drain = 0, recovery = 0, quality = 0;
};
PlayerFields parsePlayer(const std::string& text);

// A whole number from the server's text, read the client's one strict way; 0 when it is none.
int readNumber(const std::string& text);

// The dunk style and the shot effect, 1 to 3, from one draw v of lrand48(): v / 2^31 in single
// precision, doubled plus one, truncated; 3 only for the 191 largest draws.
int randomStyle(long v);

}  // namespace pbp
