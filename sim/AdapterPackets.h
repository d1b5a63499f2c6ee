// The USB side of a USB–serial adapter: the characters that crossed the line wait in its buffer
// until a packet takes them to the host, at once when a packet's worth is waiting, else when its
// latency timer runs out. The timer restarts with every packet, and an adapter with nothing
// waiting sends a packet of status bytes only, so the packets keep the timer's beat while an
// answer trickles in: its last character waits up to the latency for the next beat.
#pragma once

#include <cstddef>
#include <vector>

#include "sim/SimClock.h"

namespace ardel::sim {

class AdapterPackets {
public:
    static constexpr size_t kPacketData = 62;  // a 64-byte packet less its two status bytes

    AdapterPackets(Clock::duration latency, TimePoint start) : latency_(latency), last_(start) {}

    struct Packet {
        TimePoint at;
        size_t size = 0;
    };
    // The packet that takes the first of the waiting characters, which arrived (or will arrive)
    // from the line at `arrivals`, in order; only the first kPacketData of them matter.
    Packet next(const std::vector<TimePoint>& arrivals) const;
    // A packet left at `at`: the timer starts again from there.
    void sent(TimePoint at) { last_ = at; }

    Clock::duration latency() const { return latency_; }

private:
    Clock::duration latency_;
    TimePoint last_;  // the last packet, with data or status only
};

}  // namespace ardel::sim
