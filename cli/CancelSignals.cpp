#include "CancelSignals.h"

#include <atomic>
#include <csignal>

#ifndef _WIN32
#include <unistd.h>

#include "link/ExclusivePort.h"
#else
#include <cstdlib>
#endif

#include "engine/uCommThread.h"

namespace ardel::cli {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free atomics");
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

std::atomic<int> gSignals{0};

constexpr int kExitOnSecondSignal = 128;  // + the signal number, as shells report it

extern "C" void onCancelSignal(int sig) {
    if (gSignals.fetch_add(1) > 0) {
#ifndef _WIN32
        releaseExclusivePortNow();  // _exit skips the port's close, which would clear the flag
        _exit(kExitOnSecondSignal + sig);
#else
        std::_Exit(kExitOnSecondSignal + sig);
#endif
    }
    CancelRequested.store(true);
#ifdef _WIN32
    std::signal(sig, onCancelSignal);  // the Windows runtime resets the handler
#endif
}

}  // namespace

void installCancelSignals() {
#ifndef _WIN32
    struct sigaction sa {};
    sa.sa_handler = onCancelSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed stdout must not kill the program while the port is open; writes just fail.
    signal(SIGPIPE, SIG_IGN);
#else
    std::signal(SIGINT, onCancelSignal);
    std::signal(SIGTERM, onCancelSignal);
#endif
}

bool cancelSignalled() { return gSignals.load() > 0; }

}  // namespace ardel::cli
