#include "link/AdapterLatency.h"

#include <cmath>

namespace ardel {

// The end of each answer waits up to the timer for the adapter's next packet.
std::optional<std::string> latencyTimerHint(const std::string& port, int timerMs, size_t answers) {
    if (timerMs <= kHarmlessLatencyTimerMs) return std::nullopt;
    const std::string ms = std::to_string(timerMs);
    const std::string seconds =
        std::to_string(std::lround(static_cast<double>(timerMs) * static_cast<double>(answers) / 1000.0));
    return "The USB adapter of serial port \"" + port + "\" holds back what it receives for up to " + ms +
           " ms (its latency timer), which makes the update up to " + seconds +
           " s longer: set it to 1 ms in the port's properties in the Device Manager, Port Settings, Advanced, "
           "Latency Timer.";
}

}  // namespace ardel
