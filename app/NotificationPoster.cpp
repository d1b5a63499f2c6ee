#include "app/NotificationPoster.h"

#include <QCoreApplication>

namespace ardel {

void QtNotificationSink::post(Notification n)
{
    std::lock_guard lock(FLock);
    if (FTarget)
        QCoreApplication::postEvent(FTarget, new NotificationEvent(n));
}

void QtNotificationSink::detach()
{
    std::lock_guard lock(FLock);
    FTarget = nullptr;
}

}  // namespace ardel
