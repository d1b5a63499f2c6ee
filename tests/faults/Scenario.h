// Seeded fault scenarios for whole update runs against the simulated logger.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Notification.h"
#include "sim/SimLogger.h"

namespace ardel::faults {

struct Scenario {
    uint64_t seed = 0;
    std::string description;
    sim::SimOptions sim;
    std::optional<std::chrono::milliseconds> cancelAfter;  // from the start of the run
    // The outcome when the faults decide it; empty when only the invariants are checked.
    std::optional<Notification> expectedFinal;
    std::optional<int32_t> expectedProgrammingError;  // notification 11 before the final one
    bool doneAllowed = false;                         // a cancel that may come after the end
    // The run installs an update file (the embedded image's blocks with other data) instead
    // of the embedded image.
    bool updateFile = false;
};

// The same seed always gives the same scenario.
Scenario makeScenario(uint64_t seed);

}  // namespace ardel::faults
