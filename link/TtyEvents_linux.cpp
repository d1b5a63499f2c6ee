/*
 * Opens one of two event sources and gives both the same shape, a descriptor to wait on and a list
 * of TtyEvent. The constructor picks the source once, and fd() and take() follow that choice. When
 * the descriptor is readable, take() empties the queue, so the next wait blocks until something
 * new happens.
 */
#include "link/TtyEvents_linux.h"

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace ardel {

namespace {
constexpr const char* kTtySubsystem = "tty";
constexpr const char* kTtyPrefix = "tty";

// libudev returns null for a property the device lacks, and a std::string must not be built from
// null.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

TtyEvents::TtyEvents(const std::string& deviceFolder, const std::string& udevControl) : FDeviceFolder(deviceFolder) {
    std::error_code ec;
    // The control file shows that a daemon runs. If it is absent or the monitor fails to start,
    // the device folder is tried; if that fails too, the source stays None and fd() gives -1.
    if (std::filesystem::exists(udevControl, ec) && startUdev())
        FSource = Source::Udev;
    else if (startDeviceFolder())
        FSource = Source::DeviceFolder;
}

TtyEvents::~TtyEvents() {
    if (FMonitor) udev_monitor_unref(FMonitor);
    if (FUdev) udev_unref(FUdev);
    if (FInotifyFd >= 0) ::close(FInotifyFd);
}

int TtyEvents::fd() const {
    if (FSource == Source::Udev) return udev_monitor_get_fd(FMonitor);
    return FInotifyFd;
}

bool TtyEvents::startUdev() {
    FUdev = udev_new();
    if (!FUdev) return false;
    FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    // The filter is set before receiving starts, so that events of other subsystems do not queue
    // up.
    if (FMonitor && udev_monitor_filter_add_match_subsystem_devtype(FMonitor, kTtySubsystem, nullptr) >= 0 &&
        udev_monitor_enable_receiving(FMonitor) >= 0)
        return true;
    // Both pointers are released and cleared, or the destructor would release them a second time.
    if (FMonitor) udev_monitor_unref(FMonitor);
    udev_unref(FUdev);
    FMonitor = nullptr;
    FUdev = nullptr;
    return false;
}

bool TtyEvents::startDeviceFolder() {
    FInotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FInotifyFd < 0) return false;
    if (inotify_add_watch(FInotifyFd, FDeviceFolder.c_str(), IN_CREATE | IN_DELETE) >= 0) return true;
    ::close(FInotifyFd);
    // Back to -1, so that the destructor does not close the number again and fd() does not offer
    // it.
    FInotifyFd = -1;
    return false;
}

std::vector<TtyEvent> TtyEvents::take() {
    switch (FSource) {
        case Source::Udev: return takeUdev();
        case Source::DeviceFolder: return takeDeviceFolder();
        case Source::None: break;
    }
    return {};
}

std::vector<TtyEvent> TtyEvents::takeUdev() {
    std::vector<TtyEvent> events;
    while (udev_device* dev = udev_monitor_receive_device(FMonitor)) {
        events.push_back({text(udev_device_get_action(dev)), text(udev_device_get_subsystem(dev)),
                          text(udev_device_get_devnode(dev)), text(udev_device_get_syspath(dev))});
        // Each received device is a reference of ours; its strings have been copied into the event
        // by now.
        udev_device_unref(dev);
    }
    return events;
}

std::vector<TtyEvent> TtyEvents::takeDeviceFolder() {
    std::vector<TtyEvent> events;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(FInotifyFd, buffer.data(), buffer.size());
        if (got <= 0) return events;  // EAGAIN: all read
        // One read can return several events of different lengths. The step is the header plus
        // len, the padded size of the name: 16 + 16 moves on by 32 bytes. It is taken before the
        // continue below, which would otherwise spin on the same event.
        for (ssize_t at = 0; at < got;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            // Without a name the event concerns no entry, and ev->name must not be read.
            if (ev->len == 0 || std::strncmp(ev->name, kTtyPrefix, std::strlen(kTtyPrefix)) != 0) continue;
            const std::string node = FDeviceFolder + "/" + ev->name;
            if (ev->mask & IN_CREATE)
                events.push_back({"add", kTtySubsystem, node, ""});
            else if (ev->mask & IN_DELETE)
                events.push_back({"remove", kTtySubsystem, node, ""});
        }
    }
}

}  // namespace ardel
