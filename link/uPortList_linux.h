// The Linux port lists read under other roots than /sys and /dev, for tests on a fake tree.
#pragma once

#include <string>
#include <vector>

#include "link/uPortList.h"

namespace ardel {

// The system's own roots.
inline constexpr const char* kSysRoot = "/sys";
inline constexpr const char* kDevRoot = "/dev";

std::vector<std::string> listComPortsUnder(const std::string& sysRoot);
std::vector<PortDescription> listAllPortsUnder(const std::string& sysRoot, const std::string& devRoot);

}  // namespace ardel
