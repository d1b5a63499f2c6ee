// The run's timings, in one table. They are the protocol's as the logger was built to be
// updated: it has no clock of its own to agree on, so the updater's sleeps are what give it time
// to wake, to enter its bootloader, to write its last line and to restart. Only kCancelPollSlice
// is this program's own.
#pragma once

#include <chrono>

namespace ardel::timing {

// Every exchange: at most five attempts, a cancel test before each, 100 ms after each failed
// one but the last.
constexpr int kAttempts = 5;
constexpr auto kRetryPause = std::chrono::milliseconds(100);
// After each of the two wake-up frames.
constexpr auto kWakeUpPause = std::chrono::milliseconds(100);
// After the enter-bootloader command, before the second identify.
constexpr auto kAfterEnterBootloader = std::chrono::milliseconds(1);
// Before the finish request, after the last line's echo.
constexpr auto kBeforeFinish = std::chrono::milliseconds(500);
// After the finish request, while the logger restarts into its new firmware.
constexpr auto kRestart = std::chrono::milliseconds(2000);
// The line speed, 8N1.
constexpr int kBaudRate = 9600;
// After notification 13 (no answer within five attempts) the front end waits this long before
// it starts the run again.
constexpr auto kRestartWait = std::chrono::milliseconds(1500);
// Sleeps are cut into slices so that a cancel ends them early; the outcome is the same,
// since the next attempt tests the cancel flag anyway.
constexpr auto kCancelPollSlice = std::chrono::milliseconds(10);

}  // namespace ardel::timing
