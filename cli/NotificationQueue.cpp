/*
 * Hands notifications from the posting thread to the taking one, oldest first, through a deque
 * guarded by a mutex.
 */
#include "NotificationQueue.h"

namespace ardel::cli {

void NotificationQueue::post(Notification n) {
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(n);
    }
    FPosted.notify_one();
}

std::optional<Notification> NotificationQueue::takeFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(FMutex);
    // The predicate notices a notification posted before the wait began and ignores spurious
    // wakeups; false means the limit passed with the queue still empty.
    if (!FPosted.wait_for(lock, limit, [this] { return !FQueue.empty(); })) return std::nullopt;
    const Notification n = FQueue.front();
    FQueue.pop_front();
    return n;
}

}  // namespace ardel::cli
