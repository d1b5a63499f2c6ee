// Linux sets the timer itself on open (LowLatency.h): there is nothing to tell the user.
#include "link/AdapterLatency.h"

namespace ardel {

std::optional<int> adapterLatencyTimerMs(const std::string&) { return std::nullopt; }

}  // namespace ardel
