// Which computer, which system and which user: what a service record says about where an update was made.
#pragma once

#include <string>

namespace ardel {

// The computer's name; empty when the system does not tell it.
std::string hostName();
// The name of the user the program runs as; empty when the system does not tell it.
std::string userName();
// The operating system, lower case: "linux", "windows".
std::string platformName();

}  // namespace ardel
