// Linux port list: the ttys bound to the FTDI USB-serial driver, the counterpart of the
// VCP entries in the Windows serial device map.
#include "link/uPortList_linux.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ardel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVcpDriver = "ftdi_sio";

bool boundToVcpDriver(const fs::path& ttyEntry) {
    std::error_code ec;
    const fs::path driver = fs::read_symlink(ttyEntry / "device" / "driver", ec);
    return !ec && driver.filename() == kVcpDriver;
}

}  // namespace

std::vector<std::string> listComPortsUnder(const std::string& sysRoot) {
    std::vector<std::string> ports;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(sysRoot) / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
        if (boundToVcpDriver(it->path())) ports.push_back(it->path().filename().string());
    }
    std::sort(ports.begin(), ports.end(), naturalPortOrder);
    return ports;
}

void listComPorts(std::vector<std::string>& list) { list = listComPortsUnder(kSysRoot); }

const char* offeredPortsText() { return "USB-serial adapters bound to the FTDI driver (ftdi_sio)"; }

}  // namespace ardel
