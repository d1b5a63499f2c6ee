// The front ends' own waits, in one table; the run's are in engine/RunTiming.h, the line's in
// link/LineTiming.h.
#pragma once

#include <chrono>

namespace ardel::front_end_timing {

// The command line's loop. A cancel signal cannot wake it: during a run the worker sees the
// signal's request itself and its last notification wakes the loop, so the loop sleeps, up to
// kCliWorkerWait (a bound, not a poll). Only the wait before a restart has no worker; there the
// loop looks every kCliSignalPoll, well inside the 100 ms in which a cancel then ends the
// program. (Waking every 10 ms throughout a paced update cost 52 000 context switches.)
constexpr auto kCliSignalPoll = std::chrono::milliseconds(10);
constexpr auto kCliWorkerWait = std::chrono::minutes(1);
// A worker still running when the command line exits gets this long to see the cancel and close
// its port. It sees it before its next attempt, at most one read time-out of the longest answer
// and a pause slice away (well under half a second): the rest is room for a busy machine.
constexpr auto kCliExitWaitLimit = std::chrono::milliseconds(3000);

// How often a window that was closed during a run looks again whether the cancelled worker has
// ended. A worker told to stop sees it within its cancel poll slice (timing::kCancelPollSlice,
// 10 ms) or when the port read under way gives up; looking every two slices lets the window go
// a moment after the worker without keeping a processor busy.
constexpr auto kCloseRetry = std::chrono::milliseconds(20);

}  // namespace ardel::front_end_timing
