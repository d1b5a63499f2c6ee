#include "qtui/PortWatcher.h"

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSocketNotifier>
#include <array>
#include <cstring>

namespace ardel {

namespace {
constexpr const char* kTtySubsystem = "tty";
constexpr const char* kTtyPrefix = "tty";
}  // namespace

PortWatcher::PortWatcher(QObject* parent, const QString& deviceFolder, const QString& udevControl) : QObject(parent) {
    // Without a udev daemon the netlink monitor opens fine but never fires.
    if (QFileInfo::exists(udevControl) && startUdev())
        FSource = Source::Udev;
    else if (startDeviceFolder(deviceFolder))
        FSource = Source::DeviceFolder;
}

PortWatcher::~PortWatcher() {
    delete FNotifier;
    if (FMonitor) udev_monitor_unref(FMonitor);
    if (FUdev) udev_unref(FUdev);
    if (FInotifyFd >= 0) ::close(FInotifyFd);
}

bool PortWatcher::startUdev() {
    FUdev = udev_new();
    if (!FUdev) return false;
    FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    if (!FMonitor || udev_monitor_filter_add_match_subsystem_devtype(FMonitor, kTtySubsystem, nullptr) < 0 ||
        udev_monitor_enable_receiving(FMonitor) < 0) {
        if (FMonitor) udev_monitor_unref(FMonitor);
        udev_unref(FUdev);
        FMonitor = nullptr;
        FUdev = nullptr;
        return false;
    }
    FNotifier = new QSocketNotifier(udev_monitor_get_fd(FMonitor), QSocketNotifier::Read);
    connect(FNotifier, &QSocketNotifier::activated, this, &PortWatcher::readUdev);
    return true;
}

bool PortWatcher::startDeviceFolder(const QString& folder) {
    FInotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FInotifyFd < 0) return false;
    if (inotify_add_watch(FInotifyFd, QFile::encodeName(folder).constData(), IN_CREATE | IN_DELETE) < 0) {
        ::close(FInotifyFd);
        FInotifyFd = -1;
        return false;
    }
    FNotifier = new QSocketNotifier(FInotifyFd, QSocketNotifier::Read);
    connect(FNotifier, &QSocketNotifier::activated, this, &PortWatcher::readDeviceFolder);
    return true;
}

void PortWatcher::readUdev() {
    while (udev_device* dev = udev_monitor_receive_device(FMonitor)) {
        const char* action = udev_device_get_action(dev);
        const char* subsystem = udev_device_get_subsystem(dev);
        const QString a = QString::fromUtf8(action ? action : "");
        const QString s = QString::fromUtf8(subsystem ? subsystem : "");
        udev_device_unref(dev);
        emit portEvent(a, s);
    }
}

void PortWatcher::readDeviceFolder() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(FInotifyFd, buffer.data(), buffer.size());
        if (got <= 0) return;  // EAGAIN: all read
        for (ssize_t at = 0; at < got;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->len == 0 || std::strncmp(ev->name, kTtyPrefix, std::strlen(kTtyPrefix)) != 0) continue;
            if (ev->mask & IN_CREATE)
                emit portEvent("add", kTtySubsystem);
            else if (ev->mask & IN_DELETE)
                emit portEvent("remove", kTtySubsystem);
        }
    }
}

}  // namespace ardel
