// Windows: the device entries of the port's driver. The FTDI driver enumerates its ports on a
// bus of its own (FTDIBUS\VID_0403+PID_6001+<serial number><channel letter>), below the USB
// device (USB\VID_0403&PID_6001\<serial number>); drivers of the USB modem class sit on the USB
// device itself, whose instance is its serial number when it has one.
#include "link/AdapterIdentity.h"

#include <algorithm>
#include <cctype>

#include "link/PortDeviceEntries_win32.h"
#include "link/RegistryKey_win32.h"

namespace ardel {

namespace {

constexpr size_t kIdDigits = 4;
constexpr const char* kDevicePrefix = "\\\\.\\";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The four hex digits after "VID_" or "PID_" in a device id.
std::string idAfter(const std::string& device, const std::string& key) {
    const size_t at = lower(device).find(lower(key));
    return at == std::string::npos ? std::string() : lower(device.substr(at + key.size(), kIdDigits));
}

std::optional<std::string> locationOf(const std::string& entryPath) {
    const RegistryKey key(HKEY_LOCAL_MACHINE, entryPath);
    return key ? key.text("LocationInformation") : std::nullopt;
}

AdapterIdentity ftdiIdentity(const PortDeviceEntry& e) {
    AdapterIdentity id{idAfter(e.device, "VID_"), idAfter(e.device, "PID_"), {}, {}};
    const size_t serialAt = e.device.rfind('+');
    const std::string channelSerial = serialAt == std::string::npos ? std::string() : e.device.substr(serialAt + 1);
    if (channelSerial.size() > 1) id.serial = channelSerial.substr(0, channelSerial.size() - 1);
    const std::string usbDevice =
        std::string(kDeviceEntries) + "\\USB\\VID_" + id.vid + "&PID_" + id.pid + "\\" + id.serial;
    id.location = locationOf(e.path()).value_or(locationOf(usbDevice).value_or(""));
    return id;
}

// An instance id with "&" in it is one Windows made up for a device without a serial number.
AdapterIdentity usbIdentity(const PortDeviceEntry& e) {
    AdapterIdentity id{idAfter(e.device, "VID_"), idAfter(e.device, "PID_"), {}, {}};
    if (e.instance.find('&') == std::string::npos) id.serial = e.instance;
    id.location = locationOf(e.path()).value_or("");
    return id;
}

}  // namespace

std::optional<AdapterIdentity> adapterIdentityOfPort(const std::string& port) {
    const std::string name = port.rfind(kDevicePrefix, 0) == 0 ? port.substr(std::string(kDevicePrefix).size()) : port;
    if (name.empty()) return std::nullopt;
    if (const std::optional<PortDeviceEntry> ftdi = findPortDevice("FTDIBUS", name)) return ftdiIdentity(*ftdi);
    if (const std::optional<PortDeviceEntry> usb = findPortDevice("USB", name)) return usbIdentity(*usb);
    return std::nullopt;
}

}  // namespace ardel
