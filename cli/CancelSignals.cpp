/*
 * Counts cancel signals in one atomic, raised by the handler and read by the run loop.
 */
#include "CancelSignals.h"

#include <atomic>

#include "CancelSignalCount.h"
#include "engine/uCommThread.h"

namespace ardel::cli {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free atomics");
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

std::atomic<int> gSignals{0};

}  // namespace

bool countCancelSignal() {
    // fetch_add returns the count before this signal: 0 for the first, 1 for the second.
    if (gSignals.fetch_add(1) > 0) return true;
    CancelRequested.store(true);
    return false;
}

bool cancelSignalled() { return gSignals.load() > 0; }

}  // namespace ardel::cli
