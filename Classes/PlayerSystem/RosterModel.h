#pragma once
// The roster page's numbers, with no engine in them: how the list's rows stack, what the
// buttons allow, the colours and slots read from a record.
#include <string>

namespace roster {

// Every club owns five seats before it buys bench seats.
constexpr int kBaseSeats = 5;
// Seat counts from the server are held to this before they size the list.
constexpr int kMaxSeatCount = 50;
// A touch that moved this far sideways (or more) is a drag, not a tap.
constexpr float kTapSlop = 10;
// Level-up is refused from this level on.
constexpr int kLevelCap = 99;
// Fewer players than this cannot lose one.
constexpr int kTakeOffMinimum = 6;
constexpr int kSlots = 5;

// A seat count as the server sent it, held to 0..kMaxSeatCount.
int boundedSeats(long long count);

// The rows from the bottom: locked seats, empty seats, then the players. The container is
// high enough for the owned seats and the locked ones, and for every player when the club
// has more players than seats.
struct RowStack {
    int locked = 0;
    int empty = 0;
    int players = 0;
    int contentRows = 0;
};
RowStack rowStack(int players, int benchSeats, int lockedSeats);

// The selection once the list has `size` players: past the end becomes the last (-1 when
// the list is empty).
int clampSelection(int index, int size);

// Star-up needs the level to be exactly the cap of the star count (1-5); 0 outside.
int starUpLevel(int stars);
bool mayStarUp(int stars, int level);
bool mayLevelUp(int level);
bool mayTakeOff(int players);

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// A row's name colour by quality band; black outside 1-15.
Rgb nameColour(int quality);

// The slot index (0 cap .. 4 shoes) of an equipment record's "wz"; -1 outside "1".."5".
int slotOfPosition(const std::string& wz);
// The colour 1-5 of an item key "zb<c>00<slot + 1>" worn in that slot; 0 for any other key.
int itemColour(const std::string& itemKey, int slot);

}  // namespace roster
