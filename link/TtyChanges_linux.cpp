/*
 * Translates tty events into port changes, with FPresence as the memory of what has been told.
 * present() fills it with a first listing; after that take() either applies one named event or,
 * when the event has no sysfs path, compares a new listing.
 */
#include "link/TtyChanges_linux.h"

#include <algorithm>

#include "link/uPortList_linux.h"

namespace ardel {

namespace fs = std::filesystem;

// The lambda holds this, so the object must stay where it was constructed.
TtyChanges::TtyChanges(bool allPorts, fs::path sysRoot, fs::path devRoot)
    : FAllPorts(allPorts),
      FSysRoot(std::move(sysRoot)),
      FDevRoot(std::move(devRoot)),
      FPresence([this](const std::string& port) { return identityOf(port); }) {}

std::vector<std::string> TtyChanges::watchedPorts() const {
    if (!FAllPorts) return listComPortsUnder(FSysRoot.string());
    std::vector<std::string> names;
    for (const PortDescription& p : listAllPortsUnder(FSysRoot.string(), FDevRoot.string())) names.push_back(p.name);
    return names;
}

std::optional<AdapterIdentity> TtyChanges::identityOf(const std::string& port) const {
    return adapterIdentityOfTty(FSysRoot / "class" / "tty" / port, FSysRoot);
}

std::vector<PortChange> TtyChanges::present() { return FPresence.listed(watchedPorts()); }

std::vector<PortChange> TtyChanges::take(const TtyEvent& event) {
    if (event.subsystem != "tty") return {};
    if (event.syspath.empty()) return FPresence.listed(watchedPorts());
    // Ports are known by bare name: /dev/ttyUSB0 becomes "ttyUSB0".
    const std::string port = fs::path(event.devnode).filename().string();
    std::optional<PortChange> change;
    // A removal is not checked against the list, which no longer need hold the port; removed()
    // ignores a name that was not present.
    if (event.action == "remove") {
        change = FPresence.removed(port);
    } else if (event.action == "add") {
        // An added tty counts only if the watched list has it. Actions other than add and remove
        // change nothing.
        const std::vector<std::string> ports = watchedPorts();
        if (std::find(ports.begin(), ports.end(), port) != ports.end())
            change = FPresence.arrived(port, adapterIdentityOfTty(event.syspath, FSysRoot));
    }
    return change ? std::vector<PortChange>{*change} : std::vector<PortChange>{};
}

}  // namespace ardel
