#include "sim/AdapterPackets.h"

#include <algorithm>

namespace ardel::sim {

AdapterPackets::Packet AdapterPackets::next(const std::vector<TimePoint>& arrivals) const {
    if (arrivals.empty()) return {};
    // The first beat of the timer at or after the first character, counted from the last packet.
    const Clock::duration since = arrivals.front() - last_;
    const Clock::rep beats = since <= Clock::duration::zero() ? 1 : (since + latency_ - Clock::duration(1)) / latency_;
    TimePoint at = last_ + beats * latency_;
    // A full buffer does not wait for the timer.
    if (arrivals.size() >= kPacketData) at = std::min(at, std::max(arrivals[kPacketData - 1], last_));
    const auto carried = std::upper_bound(arrivals.begin(), arrivals.end(), at) - arrivals.begin();
    return {at, std::min(static_cast<size_t>(carried), kPacketData)};
}

}  // namespace ardel::sim
