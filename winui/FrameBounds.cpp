#include "winui/FrameBounds.h"

#include <dwmapi.h>

namespace ardel::win {

RECT visibleBounds(HWND hwnd) {
    RECT r{};
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r)) || IsRectEmpty(&r))
        GetWindowRect(hwnd, &r);
    return r;
}

// The restored rectangle is kept in work-area coordinates: shifted by the task bar's room when
// it lies at the top or left of the screen.
RECT restoredBounds(HWND hwnd) {
    RECT r{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!(IsIconic(hwnd) || IsZoomed(hwnd)) || !GetWindowPlacement(hwnd, &placement)) {
        GetWindowRect(hwnd, &r);
        return r;
    }
    r = placement.rcNormalPosition;
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return r;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor))
        OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    return r;
}

namespace {
// The invisible part of the border: outer rectangle minus what is seen.
RECT invisibleMargins(HWND hwnd) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const RECT seen = visibleBounds(hwnd);
    return {seen.left - outer.left, seen.top - outer.top, outer.right - seen.right, outer.bottom - seen.bottom};
}
}  // namespace

bool moveVisibleTo(HWND hwnd, POINT p) {
    const RECT seen = visibleBounds(hwnd);
    if (seen.left == p.x && seen.top == p.y) return false;
    const RECT m = invisibleMargins(hwnd);
    SetWindowPos(hwnd, nullptr, p.x - m.left, p.y - m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void setVisibleWidth(HWND hwnd, int width) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const RECT m = invisibleMargins(hwnd);
    SetWindowPos(hwnd, nullptr, 0, 0, width + m.left + m.right, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ardel::win
