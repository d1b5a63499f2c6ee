// The command line of ardel33-sim.
#pragma once

#include <string>
#include <vector>

#include "sim/SimLogger.h"

namespace ardel::sim {

struct SimCommand {
    SimOptions options;
    bool help = false;
    std::string error;  // non-empty: bad usage
    bool version = false;
};

SimCommand parseSimArgs(const std::vector<std::string>& args);  // without the program name
std::string simUsage();

}  // namespace ardel::sim
