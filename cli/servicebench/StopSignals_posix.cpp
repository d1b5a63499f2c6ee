/*
 * Turns SIGINT and SIGTERM into calls of a callback on an ordinary thread. The constructor blocks
 * the signals and starts that thread, which takes them with sigwait. The destructor wakes and
 * joins it, then restores the old mask.
 */
#include "cli/servicebench/StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace ardel::cli::bench {

namespace {
constexpr int kWakeSignal = SIGUSR1;  // ends the waiting thread
}

struct StopSignals::State {
    std::function<void()> onStop;
    sigset_t taken{};
    sigset_t before{};
    std::atomic<bool> ending{false};
    std::thread waiter;
};

StopSignals::StopSignals(std::function<void()> onStop) : FState(std::make_unique<State>()) {
    FState->onStop = std::move(onStop);
    sigemptyset(&FState->taken);
    for (int sig : {SIGINT, SIGTERM, kWakeSignal}) sigaddset(&FState->taken, sig);
    // Must come before the waiter starts: a new thread inherits this mask, and sigwait needs its
    // signals blocked.
    pthread_sigmask(SIG_BLOCK, &FState->taken, &FState->before);
    signal(SIGPIPE, SIG_IGN);  // an update that has ended closes its input
    FState->waiter = std::thread([s = FState.get()] {
        for (;;) {
            int sig = 0;
            if (sigwait(&s->taken, &sig) != 0) continue;
            if (s->ending) return;
            if (sig != kWakeSignal) s->onStop();
        }
    });
}

StopSignals::~StopSignals() {
    // Set before the wake-up, or the waiter could go back to sigwait and the join would hang.
    FState->ending = true;
    pthread_kill(FState->waiter.native_handle(), kWakeSignal);
    FState->waiter.join();
    pthread_sigmask(SIG_SETMASK, &FState->before, nullptr);
}

}  // namespace ardel::cli::bench
