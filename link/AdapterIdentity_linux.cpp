// Linux: the tty's USB device in sysfs, found from the device node the port names.
#include "link/AdapterIdentity.h"

#include <system_error>

#include "link/SysfsUsb_linux.h"

namespace ardel {

namespace fs = std::filesystem;

std::optional<AdapterIdentity> adapterIdentityOfTty(const fs::path& ttySysDir, const fs::path& sysRoot) {
    const fs::path usb = sysfs::usbDeviceOf(ttySysDir, sysRoot);
    if (usb.empty()) return std::nullopt;
    return AdapterIdentity{sysfs::attribute(usb / "idVendor"), sysfs::attribute(usb / "idProduct"),
                           sysfs::attribute(usb / "serial"), usb.filename().string()};
}

// The node's real name (a by-id link resolved) is the tty's name in class/tty. A pseudo-terminal
// (/dev/pts/3) has no entry there.
std::optional<AdapterIdentity> adapterIdentityOfPortUnder(const std::string& port, const fs::path& sysRoot,
                                                          const fs::path& devRoot) {
    if (port.empty()) return std::nullopt;
    const fs::path node = port.find('/') == std::string::npos ? devRoot / port : fs::path(port);
    std::error_code ec;
    const fs::path real = fs::canonical(node, ec);
    if (ec) return std::nullopt;
    const fs::path ttyEntry = sysRoot / "class" / "tty" / real.filename();
    if (!fs::exists(ttyEntry, ec)) return std::nullopt;
    return adapterIdentityOfTty(ttyEntry, sysRoot);
}

std::optional<AdapterIdentity> adapterIdentityOfPort(const std::string& port) {
    return adapterIdentityOfPortUnder(port, "/sys", "/dev");
}

}  // namespace ardel
