#pragma once
// The screens the screen fuzz target builds, one entry each. An entry puts its screen on the
// stage the way the game does and has it send its first request; `next`, when set, is what
// the player does once the first exchange is over (the second button, say), so a later reply
// reaches the handler in another state.
#include <vector>

struct FuzzScreen {
    const char* name;
    void (*open)();
    void (*next)();
    // Virtual seconds the clock runs after `next` (resolvers, transitions, timers).
    double seconds;
};

const std::vector<FuzzScreen>& fuzzScreens();
