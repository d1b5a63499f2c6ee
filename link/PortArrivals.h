// Serial ports coming and going, for a program that takes each port as it appears (the service
// bench): the adapters the port list offers, or every serial port, or the entries of a folder of
// links to ports.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/AdapterIdentity.h"

namespace ardel {

struct PortChange {
    enum class Kind { Plugged, Unplugged };
    Kind kind = Kind::Plugged;
    std::string port;                        // as it is opened: ttyUSB0, a link's path, COM5
    std::optional<AdapterIdentity> adapter;  // plugged only; none for a port that is not on USB
    bool operator==(const PortChange&) const = default;
};
using PortChangeHandler = std::function<void(const PortChange&)>;

// A watch on a thread of its own until it is destroyed. The handler is called with every port
// present when the watch starts, before the watch is returned, then on the watch's thread with
// each change; a port is told plugged once until it is told unplugged.
class PortArrivals {
public:
    virtual ~PortArrivals() = default;
    // What is watched and how, in words for the user.
    virtual std::string watching() const = 0;
};

// The adapters the port list offers (listComPorts), or with allPorts every serial port
// (listAllPorts). Linux: udev's events where a udev daemon runs, else the device folder; Windows:
// the serial device map, listed again every second and when the system announces a port.
std::unique_ptr<PortArrivals> watchAdapters(bool allPorts, PortChangeHandler handler);

// Each entry of `folder` is a port as it is, whatever it links to. Throws std::runtime_error
// with the reason when the folder cannot be watched.
std::unique_ptr<PortArrivals> watchPortFolder(const std::string& folder, PortChangeHandler handler);

}  // namespace ardel
