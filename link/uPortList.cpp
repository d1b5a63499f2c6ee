// Platform-free rules of the port list: which registry values name a VCP port, and
// which device-change events concern a port.
#include "link/uPortList.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace ardel {
namespace {

// Must stay in lower case: isVcpValueName folds only the registry name, so a capital here would
// never match.
constexpr std::string_view kVcpValuePrefix = "\\device\\vcp";

// Translates udev actions into the Windows event codes so both platforms share one test; another
// action, such as "change", gives 0, which isPortChange refuses.
unsigned eventForUdevAction(const std::string& action) {
    if (action == "add") return kDeviceArrival;
    if (action == "remove") return kDeviceRemoveComplete;
    return 0;
}

}  // namespace

bool isVcpValueName(const std::string& valueName) {
    // std::equal reads as many characters from the name as the prefix has, so shorter names must
    // be out first.
    if (valueName.size() < kVcpValuePrefix.size()) return false;
    // std::tolower is undefined for negative values, hence the cast of plain char.
    return std::equal(kVcpValuePrefix.begin(), kVcpValuePrefix.end(), valueName.begin(),
                      [](char want, char have) { return want == std::tolower(static_cast<unsigned char>(have)); });
}

// Length outranks text even between different stems: ttyS10 (6 characters) sorts before ttyUSB2
// (7).
bool naturalPortOrder(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

void sortByName(std::vector<PortDescription>& ports) {
    std::sort(ports.begin(), ports.end(),
              [](const PortDescription& a, const PortDescription& b) { return naturalPortOrder(a.name, b.name); });
}

std::vector<std::string> filterVcpPorts(const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::string> ports;
    for (const auto& [name, data] : values)
        if (isVcpValueName(name)) ports.push_back(data);
    return ports;
}

bool isPortChange(unsigned event, unsigned deviceType) {
    if (event != kDeviceArrival && event != kDeviceRemoveComplete) return false;
    return deviceType == kDeviceTypePort;
}

bool isPortChange(const std::string& udevAction, const std::string& subsystem) {
    // Outside "tty" the type becomes 0, which never equals kDeviceTypePort (3).
    return isPortChange(eventForUdevAction(udevAction), subsystem == "tty" ? kDeviceTypePort : 0u);
}

}  // namespace ardel
