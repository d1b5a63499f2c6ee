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

// When the session ends after all, or a console window is closed, Windows ends the process about
// 5 s later at the latest (the hung-application time-out): a cancelled worker gets a little less
// to close its port.
constexpr auto kForcedEndWait = std::chrono::milliseconds(4500);

// The service bench (ardel33-cli --watch). An idle port is asked this often whether a logger
// answers: two wake-up frames and an identify, about 0.2 s of the line (0.4 s when nothing
// answers), so a logger put on the cable is found within about two seconds.
constexpr auto kBenchProbeEvery = std::chrono::seconds(2);
// A logger whose run has ended counts as taken off the cable once it has not answered for this
// long: two probes missed in a row, so that one lost answer does not start a second run on it.
constexpr auto kBenchLoggerGoneAfter = std::chrono::seconds(5);
// A port that has just appeared may refuse to open for a moment: udev sets its owner and mode
// after the node exists, and ModemManager or brltty may hold it in its first seconds. The open is
// tried again after kBenchFirstOpenRetry, doubled after each refusal up to kBenchLongestOpenRetry,
// for kBenchOpenPatience in all.
constexpr auto kBenchOpenPatience = std::chrono::seconds(5);
constexpr auto kBenchFirstOpenRetry = std::chrono::milliseconds(100);
constexpr auto kBenchLongestOpenRetry = std::chrono::seconds(1);
// brltty takes USB-serial adapters it mistakes for braille displays within seconds of their
// arrival: a port that vanishes this soon while brltty runs is named as its doing.
constexpr auto kBenchBrlttyVanish = std::chrono::seconds(10);
// The live table is drawn again at most this often (a person reads it; unpaced runs would
// otherwise redraw it for every progress step).
constexpr auto kBenchRedrawEvery = std::chrono::milliseconds(200);

}  // namespace ardel::front_end_timing
