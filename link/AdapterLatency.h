// The latency timer of the USB–serial adapter behind a port: the adapter holds what it receives
// until the timer runs out (16 ms unless set lower), so the end of every answer comes that much
// late. Linux asks the driver for 1 ms when it opens a port (LowLatency.h); on Windows a program
// cannot set it, so the user is told where to set it when it is slow.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ardel {

// Up to this the timer costs an update little.
constexpr int kHarmlessLatencyTimerMs = 2;

// The timer of the FTDI adapter whose port is `port` (COM5), in ms, as its driver keeps it
// (Windows: LatencyTimer in the device's "Device Parameters" under ...\Enum\FTDIBUS, beside its
// PortName). None where the system does not tell it.
std::optional<int> adapterLatencyTimerMs(const std::string& port);

// The log line for a port whose adapter's timer is `timerMs`: what it can cost an update of
// `answers` answers, and where to set it. None when the timer is harmless.
std::optional<std::string> latencyTimerHint(const std::string& port, int timerMs, size_t answers);

}  // namespace ardel
