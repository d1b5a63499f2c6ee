// Whether a logger answers on an open port, asked the way a run begins: the two wake-up frames
// and one identify, nothing else, so that a logger that answers is not disturbed. For a program
// that waits for loggers to be put on a cable (the service bench).
#pragma once

#include <cstdint>
#include <optional>

#include "link/uRS232.h"

namespace ardel {

struct ProbeAnswer {
    uint16_t deviceClass = 0;  // the application's class, or a bootloader's
    uint16_t version = 0;
    bool operator==(const ProbeAnswer&) const = default;
};

struct ProbeResult {
    bool portGone = false;               // the port failed: unplugged
    std::optional<ProbeAnswer> answer;   // none: nothing valid came within the identify's time-out
};

// One attempt, no retry: about 0.2 s with the wake-up pauses, plus the identify's time-out when
// nothing answers.
ProbeResult probeLogger(SerialPort& port);

}  // namespace ardel
