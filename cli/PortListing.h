// --list-ports: the names the window offers, one per line (what scripts read), or with --all
// every serial port described; a hint on stderr when there is nothing to offer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "link/uPortList.h"

namespace ardel::cli {

// One line: the mark (* offered), the name, and what the system tells about the port.
std::string describePort(const PortDescription& port);

// Returns the exit status.
int printPorts(const std::vector<std::string>& offered, std::FILE* out, std::FILE* err);
int printAllPorts(const std::vector<PortDescription>& ports, std::FILE* out, std::FILE* err);

}  // namespace ardel::cli
