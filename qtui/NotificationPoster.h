// Carries worker notifications into the window's thread as queued Qt events (NotificationEvent).
#pragma once

#include <QEvent>
#include <mutex>

#include "engine/Notification.h"
#include "qtui/PostedEvents.h"

class QObject;

namespace ardel {

class NotificationEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::User;
    explicit NotificationEvent(Notification n) : QEvent(kType), notification(n) {}
    const Notification notification;
};

// Safe to call from the worker thread. After detach() notifications are dropped, so a worker
// that outlives its window never posts to a destroyed object.
class QtNotificationSink : public NotificationSink {
public:
    explicit QtNotificationSink(QObject* target) : FTarget(target) {}
    void post(Notification n) override;
    void detach();

private:
    std::mutex FLock;
    QObject* FTarget;
};

}  // namespace ardel
