// Time base of the simulator's serial line.
#pragma once

#include <chrono>

namespace ardel::sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// One character of 10 bits at 9600 baud.
constexpr std::chrono::nanoseconds kCharTime{1'041'667};
// A partial item followed by this much silence is thrown away.
constexpr std::chrono::milliseconds kResyncGap{50};

}  // namespace ardel::sim
