/*
 * Finds a port's device entry by walking the device and instance keys of one bus and comparing
 * each PortName with the wanted name.
 */
#include "link/PortDeviceEntries_win32.h"

#include <algorithm>
#include <cctype>

#include "link/RegistryKey_win32.h"

namespace ardel {

namespace {

bool samePort(const std::string& a, const std::string& b) {
    // Passing both end iterators makes names of different length unequal, so COM1 does not match
    // COM10.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<PortDeviceEntry> findPortDevice(const std::string& bus, const std::string& port) {
    const RegistryKey busKey(HKEY_LOCAL_MACHINE, std::string(kDeviceEntries) + "\\" + bus);
    if (!busKey) return std::nullopt;
    for (const std::string& device : busKey.subkeys()) {
        const RegistryKey deviceKey(busKey.get(), device);
        // A device key that does not open is skipped, so the search goes on with the remaining
        // devices.
        if (!deviceKey) continue;
        for (const std::string& instance : deviceKey.subkeys()) {
            const RegistryKey parameters(deviceKey.get(), instance + "\\" + kDeviceParameters);
            const std::optional<std::string> name = parameters ? parameters.text("PortName") : std::nullopt;
            if (name && samePort(*name, port)) return PortDeviceEntry{bus, device, instance};
        }
    }
    return std::nullopt;
}

}  // namespace ardel
