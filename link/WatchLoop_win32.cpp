#include "link/WatchLoop_win32.h"

#include <dbt.h>

#include <system_error>

namespace ardel {

namespace {

// The ports are listed again this often whatever is announced: an arrival is announced before
// the port's driver has entered it in the serial device map, and some ports (those Wine maps to
// Unix devices) are never announced.
constexpr DWORD kRelistEveryMs = 1000;

constexpr wchar_t kWindowClass[] = L"ArdelPortAnnouncements";

LRESULT CALLBACK announcementProc(HWND window, UINT message, WPARAM event, LPARAM data) {
    if (message == WM_DEVICECHANGE && (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE)) {
        if (auto* announced = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA))) *announced = true;
        return TRUE;
    }
    return DefWindowProcW(window, message, event, data);
}

// A message-only window registered for the arrival and removal of COM ports. Without it (where
// the system refuses) the periodic listing still finds every port.
class PortAnnouncements {
public:
    explicit PortAnnouncements(bool wanted) {
        if (!wanted) return;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = announcementProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        RegisterClassExW(&windowClass);  // fails harmlessly when a watch before this one registered it
        FWindow =
            CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        if (!FWindow) return;
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&FAnnounced));
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
        FNotification = RegisterDeviceNotificationW(FWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    ~PortAnnouncements() {
        if (FNotification) UnregisterDeviceNotification(FNotification);
        if (FWindow) DestroyWindow(FWindow);
    }
    PortAnnouncements(const PortAnnouncements&) = delete;
    PortAnnouncements& operator=(const PortAnnouncements&) = delete;

    // Handles the messages that have come (the system sends its announcements); whether a port
    // arrived or went among them.
    bool take() {
        FAnnounced = false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return FAnnounced;
    }

private:
    HWND FWindow = nullptr;
    HDEVNOTIFY FNotification = nullptr;
    bool FAnnounced = false;
};

}  // namespace

WatchLoop::WatchLoop(HANDLE change, bool portAnnouncements, std::function<void()> onWake)
    : FChange(change), FPortAnnouncements(portAnnouncements), FOnWake(std::move(onWake)) {
    FStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!FStop) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEvent");
    FThread = std::thread([this] { run(); });
}

WatchLoop::~WatchLoop() {
    SetEvent(FStop);
    FThread.join();
    CloseHandle(FStop);
}

void WatchLoop::run() {
    PortAnnouncements announcements(FPortAnnouncements);  // a window belongs to the thread that made it
    const HANDLE handles[] = {FStop, FChange};
    const DWORD count = FChange ? 2 : 1;
    ULONGLONG due = GetTickCount64() + kRelistEveryMs;  // messages that are no port's leave it as it is
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD wait = now >= due ? 0 : static_cast<DWORD>(due - now);
        const DWORD r = MsgWaitForMultipleObjects(count, handles, FALSE, wait, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) return;
        if (r == WAIT_OBJECT_0 + count && !announcements.take()) continue;
        if (r == WAIT_OBJECT_0 + 1) FindNextChangeNotification(FChange);
        FOnWake();
        due = GetTickCount64() + kRelistEveryMs;
    }
}

}  // namespace ardel
