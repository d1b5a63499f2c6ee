// What a run may leave behind: open file descriptors and threads of this process.
#pragma once

#include <chrono>

namespace ardel::faults {

int openFdCount();
int threadCount();

// Polls until `count()` is back at `expected` (a detached worker needs a moment to end);
// returns the last count seen.
int settledCount(int (*count)(), int expected, std::chrono::milliseconds limit);

}  // namespace ardel::faults
