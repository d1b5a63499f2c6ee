/*
 * Queues worker notifications for the window under a lock shared with detach().
 */
#include "qtui/NotificationPoster.h"

#include <QCoreApplication>

namespace ardel {

void QtNotificationSink::post(Notification n) {
    std::lock_guard lock(FLock);
    if (!FTarget) return;
    auto* e = new NotificationEvent(n);
    // Must precede postEvent, after which Qt owns the event and may delete it.
    releasePostedEvent(e);
    QCoreApplication::postEvent(FTarget, e);
}

void QtNotificationSink::detach() {
    std::lock_guard lock(FLock);
    FTarget = nullptr;
}

}  // namespace ardel
