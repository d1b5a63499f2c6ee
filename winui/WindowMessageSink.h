// Carries a worker's notifications into the window's thread as posted window messages
// (kNotificationMessage).
#pragma once

#include <windows.h>

#include <mutex>

#include "engine/Notification.h"

namespace ardel::win {

// Safe to call from the worker thread. After detach() notifications are dropped, so a worker
// that outlives the window never posts to a handle that may already name another window.
class WindowMessageSink : public NotificationSink {
public:
    explicit WindowMessageSink(HWND target) : FTarget(target) {}
    void post(Notification n) override;
    void detach();

    // The notification a posted message carries.
    static Notification fromMessage(WPARAM wParam, LPARAM lParam);

private:
    std::mutex FLock;
    HWND FTarget;
};

}  // namespace ardel::win
