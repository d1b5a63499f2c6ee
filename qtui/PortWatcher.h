// Notices serial devices coming and going (link/TtyEvents_linux: a udev monitor where a udev
// daemon runs, otherwise inotify on the device folder) and tells the main window on its thread.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "link/TtyEvents_linux.h"

class QSocketNotifier;

namespace ardel {

class PortWatcher : public QObject {
    Q_OBJECT
public:
    using Source = TtyEvents::Source;

    explicit PortWatcher(QObject* parent = nullptr, const QString& deviceFolder = "/dev",
                         const QString& udevControl = "/run/udev/control");
    ~PortWatcher() override;

    Source source() const { return FEvents.source(); }

signals:
    // action "add" / "remove", subsystem as udev names it ("tty").
    void portEvent(const QString& action, const QString& subsystem);

private:
    void readEvents();

    TtyEvents FEvents;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace ardel
