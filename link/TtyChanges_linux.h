// What the kernel's tty events mean for the ports a service bench watches: the adapters the port
// list offers (the same rule as --list-ports) or every serial port, each told once, with the USB
// identity of its adapter. A udev event names its tty; an event from the device folder only says
// that something changed, so the ports are listed again.
#pragma once

#include <filesystem>
#include <vector>

#include "link/PortArrivals.h"
#include "link/PortPresence.h"
#include "link/TtyEvents_linux.h"

namespace ardel {

class TtyChanges {
public:
    explicit TtyChanges(bool allPorts, std::filesystem::path sysRoot = "/sys", std::filesystem::path devRoot = "/dev");

    // The ports there now, as the first changes.
    std::vector<PortChange> present();
    std::vector<PortChange> take(const TtyEvent& event);

private:
    std::vector<std::string> watchedPorts() const;
    std::optional<AdapterIdentity> identityOf(const std::string& port) const;

    const bool FAllPorts;
    const std::filesystem::path FSysRoot;
    const std::filesystem::path FDevRoot;
    PortPresence FPresence;
};

}  // namespace ardel
