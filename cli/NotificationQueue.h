// The CLI's stand-in for the window's message queue: the worker posts, the main thread takes in order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/Notification.h"

namespace ardel::cli {

class NotificationQueue : public NotificationSink {
public:
    void post(Notification n) override;
    // Waits at most `limit` for the next one.
    std::optional<Notification> takeFor(std::chrono::milliseconds limit);

private:
    std::mutex FMutex;
    std::condition_variable FPosted;
    std::deque<Notification> FQueue;
};

}  // namespace ardel::cli
