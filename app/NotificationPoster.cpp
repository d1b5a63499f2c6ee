/*
 * Hands a worker's notifications to the Qt event loop as posted events. post() and detach() share
 * one lock, so once detach() has returned no further event reaches the target. The release and
 * acquire calls describe the hand-over between threads to ThreadSanitizer and do nothing in other
 * builds.
 */
#include "app/NotificationPoster.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#define ARDEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ARDEL_TSAN 1
#endif
#endif

#ifdef ARDEL_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace ardel {

namespace {
void releasePostedEvent([[maybe_unused]] const QEvent* e)
{
#ifdef ARDEL_TSAN
    __tsan_release(const_cast<QEvent*>(e));
#endif
}
}  // namespace

void acquirePostedEvent([[maybe_unused]] const QEvent* e)
{
#ifdef ARDEL_TSAN
    __tsan_acquire(const_cast<QEvent*>(e));
#endif
}

void QtNotificationSink::post(Notification n)
{
    std::lock_guard lock(FLock);
    if (!FTarget)
        return;
    auto* e = new NotificationEvent(n);
    // Must come before postEvent(): from then on the queue owns the event, and the receiver may
    // already be handling or deleting it.
    releasePostedEvent(e);
    QCoreApplication::postEvent(FTarget, e);
}

void QtNotificationSink::detach()
{
    std::lock_guard lock(FLock);
    FTarget = nullptr;
}

}  // namespace ardel
