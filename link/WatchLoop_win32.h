// The thread of a port watch (Windows): calls its function every second, when a folder's change
// notification is signalled, and, where asked, as soon as the system announces that a COM port
// arrived or went, until the loop is destroyed.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

namespace ardel {

class WatchLoop {
public:
    // change: a handle of FindFirstChangeNotificationW, armed again after each signal, or null.
    // portAnnouncements: a message-only window of the loop's thread takes the system's
    // announcements of the COM-port device interface.
    WatchLoop(HANDLE change, bool portAnnouncements, std::function<void()> onWake);
    ~WatchLoop();
    WatchLoop(const WatchLoop&) = delete;
    WatchLoop& operator=(const WatchLoop&) = delete;

private:
    void run();

    const HANDLE FChange;
    const bool FPortAnnouncements;
    const std::function<void()> FOnWake;
    HANDLE FStop = nullptr;
    std::thread FThread;
};

}  // namespace ardel
