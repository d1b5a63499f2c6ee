// Spoils one answer the way a fault asks.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "sim/LoggerModel.h"
#include "sim/SimLogger.h"

namespace ardel::sim {

struct Delivery {
    std::string bytes;
    std::chrono::milliseconds delay{0};
};

// nullopt: nothing is sent.
std::optional<Delivery> applyFault(const Answer& answer, const Fault* fault);

// The shorthand sets merged into one map; an explicit entry wins.
std::map<int, Fault> collectFaults(const SimOptions& options);

}  // namespace ardel::sim
