/*
 * Blocks SIGINT and SIGTERM first, so that sigwait can later take them synchronously.
 */
#include "StopSignals.h"

#include <csignal>

#include <pthread.h>

namespace standin {

namespace {

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void blockStopSignals() {
    const sigset_t set = stopSignals();
    // Threads inherit this mask only when created afterwards, so block before starting any.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Writing to a closed peer then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

int waitForStopSignal() {
    const sigset_t set = stopSignals();
    int signal = 0;
    sigwait(&set, &signal);
    return signal;
}

} // namespace standin
