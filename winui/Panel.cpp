/*
 * Provides a child window that groups controls without acting on them: its window procedure passes
 * their commands, notifications and colour requests to the parent and leaves the rest to Windows.
 * The window class is registered by the first createPanel call.
 */
#include "winui/Panel.h"

namespace ardel::win {

namespace {

constexpr wchar_t kPanelClass[] = L"TPanel";

LRESULT CALLBACK panelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        // The parent's result has to travel back as well: the colour messages return the
        // background brush, and some notifications are answered through their result.
        case WM_CTLCOLORBTN: return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void registerPanelClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = panelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kPanelClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

}  // namespace

HWND createPanel(HWND parent, int id, const RECT& r) {
    registerPanelClass();
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the panel during dialog
    // navigation.
    return CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left,
                           r.top, r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace ardel::win
