// The kernel's ttys coming and going, as one descriptor to wait on: udev's monitor where a udev
// daemon runs (its events come once its rules have set the node's owner and mode), else inotify on
// the device folder (containers and build machines run no udev daemon: its monitor would open and
// never fire). The window's port list and the service bench both listen to it.
#pragma once

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace ardel {

// One event as udev tells it. From the device folder: the action, subsystem "tty", the node, and
// no sysfs path.
struct TtyEvent {
    std::string action;     // "add", "remove", "change", ...
    std::string subsystem;  // "tty"
    std::string devnode;    // /dev/ttyUSB0
    std::string syspath;    // /sys/devices/.../ttyUSB0/tty/ttyUSB0; empty from the device folder
};

class TtyEvents {
public:
    enum class Source { None, Udev, DeviceFolder };

    explicit TtyEvents(const std::string& deviceFolder = "/dev", const std::string& udevControl = "/run/udev/control");
    ~TtyEvents();
    TtyEvents(const TtyEvents&) = delete;
    TtyEvents& operator=(const TtyEvents&) = delete;

    Source source() const { return FSource; }
    // Readable when events wait (non-blocking); -1 when nothing could be watched.
    int fd() const;
    // The events waiting now, in order; never blocks.
    std::vector<TtyEvent> take();

private:
    bool startUdev();
    bool startDeviceFolder();
    std::vector<TtyEvent> takeUdev();
    std::vector<TtyEvent> takeDeviceFolder();

    const std::string FDeviceFolder;
    Source FSource = Source::None;
    udev* FUdev = nullptr;
    udev_monitor* FMonitor = nullptr;
    int FInotifyFd = -1;
};

}  // namespace ardel
