// Qt from Debian is not instrumented for ThreadSanitizer, so the hand-over of an event posted by
// the worker's thread is invisible to it. The poster releases the event, and every place that
// reads a posted event on the window's thread (the window itself, event filters) acquires it.
#pragma once

#include <QEvent>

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

inline void releasePostedEvent([[maybe_unused]] const QEvent* e) {
#ifdef ARDEL_TSAN
    __tsan_release(const_cast<QEvent*>(e));
#endif
}

inline void acquirePostedEvent([[maybe_unused]] const QEvent* e) {
#ifdef ARDEL_TSAN
    __tsan_acquire(const_cast<QEvent*>(e));
#endif
}

}  // namespace ardel
