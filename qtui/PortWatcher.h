// Notices serial devices coming and going: a udev monitor where a udev daemon runs,
// otherwise inotify on the device folder.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace ardel {

class PortWatcher : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Udev, DeviceFolder };

    explicit PortWatcher(QObject* parent = nullptr, const QString& deviceFolder = "/dev",
                         const QString& udevControl = "/run/udev/control");
    ~PortWatcher() override;

    Source source() const { return FSource; }

signals:
    // action "add" / "remove", subsystem as udev names it ("tty").
    void portEvent(const QString& action, const QString& subsystem);

private:
    bool startUdev();
    bool startDeviceFolder(const QString& folder);
    void readUdev();
    void readDeviceFolder();

    Source FSource = Source::None;
    udev* FUdev = nullptr;
    udev_monitor* FMonitor = nullptr;
    int FInotifyFd = -1;
    QSocketNotifier* FNotifier = nullptr;
};

}  // namespace ardel
