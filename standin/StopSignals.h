#pragma once
// For a program that serves in the foreground until SIGINT or SIGTERM.
namespace standin {

// Blocks both for this thread and the threads it starts after, so only waitForStopSignal
// sees them; a write to a closed peer no longer ends the program.
void blockStopSignals();
// Waits for one of them and returns it.
int waitForStopSignal();

} // namespace standin
