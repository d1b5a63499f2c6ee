// Every serial port of a Linux system, described from sysfs: the ttys with a device behind
// them, the USB device they belong to, and the stable name udev gave them.
#include "link/uPortList_linux.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "link/SysfsUsb_linux.h"

namespace ardel {
namespace {

namespace fs = std::filesystem;
using sysfs::attribute;

constexpr const char* kUnknownUartType = "0";  // PORT_UNKNOWN

// Virtual consoles and the pty master have no device; the legacy UART driver registers
// placeholder ports (ttyS1..ttyS31) with no hardware, whose type is unknown.
bool isRealPort(const fs::path& ttyEntry) {
    std::error_code ec;
    if (!fs::exists(ttyEntry / "device", ec)) return false;
    return !fs::exists(ttyEntry / "type", ec) || attribute(ttyEntry / "type") != kUnknownUartType;
}

void describeUsbDevice(const fs::path& ttyEntry, const fs::path& sysRoot, PortDescription& port) {
    const fs::path dir = sysfs::usbDeviceOf(ttyEntry, sysRoot);
    if (dir.empty()) return;
    port.vendorId = attribute(dir / "idVendor");
    port.productId = attribute(dir / "idProduct");
    port.manufacturer = attribute(dir / "manufacturer");
    port.product = attribute(dir / "product");
    port.serialNumber = attribute(dir / "serial");
}

// The /dev/serial/by-id link that points to `name`, if udev made one.
std::string byIdNameOf(const std::string& name, const fs::path& devRoot) {
    std::error_code ec;
    for (fs::directory_iterator it(devRoot / "serial" / "by-id", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (!linkError && target.filename() == name) return it->path().filename().string();
    }
    return {};
}

}  // namespace

std::vector<PortDescription> listAllPortsUnder(const std::string& sysRoot, const std::string& devRoot) {
    const std::vector<std::string> offered = listComPortsUnder(sysRoot);
    std::vector<PortDescription> ports;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(sysRoot) / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
        if (!isRealPort(it->path())) continue;
        PortDescription port;
        port.name = it->path().filename().string();
        std::error_code linkError;
        port.driver = fs::read_symlink(it->path() / "device" / "driver", linkError).filename().string();
        describeUsbDevice(it->path(), sysRoot, port);
        port.byIdName = byIdNameOf(port.name, devRoot);
        port.offered = std::find(offered.begin(), offered.end(), port.name) != offered.end();
        ports.push_back(std::move(port));
    }
    sortByName(ports);
    return ports;
}

std::vector<PortDescription> listAllPorts() { return listAllPortsUnder(kSysRoot, kDevRoot); }

}  // namespace ardel
