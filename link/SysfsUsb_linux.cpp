/*
 * Reads attribute files and climbs from a tty's device folder towards the sysfs root until a
 * folder with an idVendor file turns up.
 */
#include "link/SysfsUsb_linux.h"

#include <fstream>
#include <system_error>

namespace ardel::sysfs {

namespace fs = std::filesystem;

std::string attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

fs::path usbDeviceOf(const fs::path& ttyEntry, const fs::path& sysRoot) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(sysRoot, ec);
    // canonical() resolves the "device" link, so the parents are those of the real device, not of
    // class/tty.
    for (fs::path dir = fs::canonical(ttyEntry / "device", ec); !ec && !dir.empty() && dir != root;
         dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", ec)) return dir;
        // The filesystem root is its own parent; without this the walk would not end there.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

}  // namespace ardel::sysfs
