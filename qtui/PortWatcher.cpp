/*
 * Turns readable data on the TtyEvents descriptor into portEvent signals through the event loop of
 * its thread.
 */
#include "qtui/PortWatcher.h"

#include <QFile>
#include <QSocketNotifier>

namespace ardel {

PortWatcher::PortWatcher(QObject* parent, const QString& deviceFolder, const QString& udevControl)
    : QObject(parent),
      FEvents(QFile::encodeName(deviceFolder).toStdString(), QFile::encodeName(udevControl).toStdString()) {
    // With a negative descriptor there is no notifier: the object exists but emits nothing.
    if (FEvents.fd() < 0) return;
    FNotifier = std::make_unique<QSocketNotifier>(FEvents.fd(), QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &PortWatcher::readEvents);
}

// Defined here, where QSocketNotifier is complete; the header only forward-declares it for the
// unique_ptr.
PortWatcher::~PortWatcher() = default;

void PortWatcher::readEvents() {
    for (const TtyEvent& e : FEvents.take())
        emit portEvent(QString::fromStdString(e.action), QString::fromStdString(e.subsystem));
}

}  // namespace ardel
