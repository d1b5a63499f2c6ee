// The device entries Windows keeps for every device it has seen, under
// HKLM\SYSTEM\CurrentControlSet\Enum\<bus>\<device>\<instance>: a serial port's driver writes the
// port's name (PortName) into the instance's "Device Parameters".
#pragma once

#include <optional>
#include <string>

namespace ardel {

constexpr const char* kDeviceEntries = "SYSTEM\\CurrentControlSet\\Enum";
constexpr const char* kDeviceParameters = "Device Parameters";

struct PortDeviceEntry {
    std::string bus;       // FTDIBUS, USB
    std::string device;    // VID_0403+PID_6001+A1000001A, VID_2341&PID_0043
    std::string instance;  // 0000, or a USB device's serial number
    // Its path under HKEY_LOCAL_MACHINE.
    std::string path() const { return std::string(kDeviceEntries) + "\\" + bus + "\\" + device + "\\" + instance; }
};

// The first device on `bus` whose PortName is `port` (COM5; case does not matter). Windows gives a
// port name to one device at a time.
std::optional<PortDeviceEntry> findPortDevice(const std::string& bus, const std::string& port);

}  // namespace ardel
