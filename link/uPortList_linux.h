// The Linux port lists read under other roots than /sys and /dev, for tests on a fake tree.
#pragma once

#include <string>
#include <vector>

#include "link/uPortList.h"

namespace ardel {

std::vector<std::string> listComPortsUnder(const std::string& sysRoot);
std::vector<PortDescription> listAllPortsUnder(const std::string& sysRoot, const std::string& devRoot);

}  // namespace ardel
