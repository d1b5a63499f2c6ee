// The USB identity of the adapter behind a serial port: which USB device it is (vendor and
// product ids, serial number) and where it is plugged in. The service records keep it beside
// each update; a service bench names its adapters by it, from udev events and from device paths.
#pragma once

#include <optional>
#include <string>

#ifndef _WIN32
#include <filesystem>
#endif

namespace ardel {

struct AdapterIdentity {
    std::string vid;       // vendor id, four lower-case hex digits: "0403"
    std::string pid;       // product id: "6001"
    std::string serial;    // the USB device's serial number; empty when it has none
    std::string location;  // where it is plugged in: on Linux the USB device's sysfs name, the
                           // bus and port path "1-1.4"; on Windows the device's location
                           // information, "Port_#0004.Hub_#0001"
    bool operator==(const AdapterIdentity&) const = default;
};

// The adapter of a port as the user names it: ttyUSB0, /dev/ttyUSB0 or a /dev/serial/by-id link
// on Linux (a name without "/" is in /dev), COM5 on Windows. None for a port that is not on USB
// (a pseudo-terminal, a built-in UART) and for one the system does not know.
std::optional<AdapterIdentity> adapterIdentityOfPort(const std::string& port);

#ifndef _WIN32
// The same with sysfs at sysRoot and the device nodes at devRoot (default "/sys" and "/dev").
std::optional<AdapterIdentity> adapterIdentityOfPortUnder(const std::string& port, const std::filesystem::path& sysRoot,
                                                          const std::filesystem::path& devRoot);
// The adapter of a tty from its sysfs directory, as a udev event names it (its syspath, such as
// /sys/devices/pci0000:00/.../1-1.4:1.0/ttyUSB0/tty/ttyUSB0, or /sys/class/tty/ttyUSB0).
std::optional<AdapterIdentity> adapterIdentityOfTty(const std::filesystem::path& ttySysDir,
                                                    const std::filesystem::path& sysRoot = "/sys");
#endif

}  // namespace ardel
