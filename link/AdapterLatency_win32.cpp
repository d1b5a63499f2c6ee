// The FTDI driver's per-device settings: HKLM\SYSTEM\CurrentControlSet\Enum\FTDIBUS\<device>
// \<instance>\Device Parameters holds the PortName it gave the device and its LatencyTimer.
#include "link/AdapterLatency.h"

#include "link/PortDeviceEntries_win32.h"
#include "link/RegistryKey_win32.h"

namespace ardel {

std::optional<int> adapterLatencyTimerMs(const std::string& port) {
    const std::optional<PortDeviceEntry> entry = findPortDevice("FTDIBUS", port);
    if (!entry) return std::nullopt;
    const RegistryKey parameters(HKEY_LOCAL_MACHINE, entry->path() + "\\" + kDeviceParameters);
    const std::optional<DWORD> timer = parameters ? parameters.number("LatencyTimer") : std::nullopt;
    return timer ? std::optional<int>(static_cast<int>(*timer)) : std::nullopt;
}

}  // namespace ardel
