// Records what a worker posts, with whether the port was already closed at that moment.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Notification.h"

namespace ardel::test {

// Collects the notifications a worker posts so that a test can wait for a final code and then look
// back at the run. post() stores a notification and a sample of portClosed together under one
// mutex and wakes waitForFinal(); the queries take the same mutex, so a test may ask while another
// thread is still posting.
inline bool isFinal(int code) { return code == note::kDone || code == note::kFailed || code == note::kRepeat; }

class RecordingSink : public NotificationSink {
public:
    // Runs inside post() with FMutex held, so it must not call back into this sink. Set it before
    // posting starts, since assigning it takes no lock.
    std::function<bool()> portClosed;  // sampled at every post when set

    void post(Notification n) override {
        std::lock_guard lock(FMutex);
        FPosted.push_back(n);
        FClosedAtPost.push_back(portClosed ? portClosed() : false);
        FChanged.notify_all();
    }
    std::vector<Notification> posted() const {
        std::lock_guard lock(FMutex);
        return FPosted;
    }
    std::vector<Notification> finals() const {
        std::vector<Notification> f;
        for (const Notification& n : posted())
            if (isFinal(n.code)) f.push_back(n);
        return f;
    }
    std::vector<int32_t> values(int code) const {
        std::vector<int32_t> v;
        for (const Notification& n : posted())
            if (n.code == code) v.push_back(n.value);
        return v;
    }
    bool closedAtLastPost() const {
        std::lock_guard lock(FMutex);
        return !FClosedAtPost.empty() && FClosedAtPost.back();
    }
    // Waits until a final notification arrived; false after `limit`.
    bool waitForFinal(std::chrono::milliseconds limit) {
        std::unique_lock lock(FMutex);
        // The predicate is tested before sleeping, so a final notification that came earlier
        // returns true at once.
        return FChanged.wait_for(lock, limit, [&] {
            for (const Notification& n : FPosted)
                if (isFinal(n.code)) return true;
            return false;
        });
    }

private:
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<Notification> FPosted;
    std::vector<bool> FClosedAtPost;
};

}  // namespace ardel::test
