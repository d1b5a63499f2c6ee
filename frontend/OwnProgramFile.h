// The file of the running program, as the system tells it: where the window looks for update
// files first, and what the service bench starts its updates with.
#pragma once

#include <string>

namespace ardel {

// UTF-8; empty where the system does not tell.
std::string ownProgramFile();

}  // namespace ardel
