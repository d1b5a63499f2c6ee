// The clock that POSIX input waits are counted on (InputFile_posix.cpp). It goes through a
// replaceable call so that a test can let a stall of the full wait limit pass without waiting it
// out. Windows reads update files without a wait limit.
#pragma once

#include <chrono>

namespace ardel {

using InputClock = std::chrono::steady_clock::time_point (*)();

// Makes later waits use `clock` (null: the steady clock); returns the clock it replaces.
InputClock replaceInputClock(InputClock clock);

}  // namespace ardel
