/*
 * Passes bench events from the threads that push them to the one that takes them, in order of
 * arrival, through a deque guarded by a mutex.
 */
#include "cli/servicebench/BenchEvents.h"

namespace ardel::cli::bench {

void BenchQueue::push(BenchEvent e) {
    {
        std::lock_guard lock(FMutex);
        FEvents.push_back(std::move(e));
    }
    FPushed.notify_one();
}

std::optional<BenchEvent> BenchQueue::take(std::optional<std::chrono::steady_clock::time_point> until) {
    std::unique_lock lock(FMutex);
    const auto ready = [this] { return !FEvents.empty(); };
    if (until)
        FPushed.wait_until(lock, *until, ready);
    else
        FPushed.wait(lock, ready);
    // Can be true only after a deadline passed: the wait without one returns only when there is an
    // event.
    if (FEvents.empty()) return std::nullopt;
    BenchEvent e = std::move(FEvents.front());
    FEvents.pop_front();
    return e;
}

}  // namespace ardel::cli::bench
