#include "NotificationQueue.h"

namespace ardel::cli {

void NotificationQueue::post(Notification n) {
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(n);
    }
    FPosted.notify_one();
}

Notification NotificationQueue::take() {
    std::unique_lock lock(FMutex);
    FPosted.wait(lock, [this] { return !FQueue.empty(); });
    const Notification n = FQueue.front();
    FQueue.pop_front();
    return n;
}

}  // namespace ardel::cli
