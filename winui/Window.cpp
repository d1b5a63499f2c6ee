/*
 * Ties a native window to a C++ object so that its messages reach the virtual handleMessage.
 * create passes the object's pointer to CreateWindowExW, windowProc stores it in the window's user
 * data on WM_NCCREATE, and later messages find the object there. The link is cut on WM_NCDESTROY
 * or in the destructor, whichever comes first. The object also owns the form's font and replaces
 * it when the DPI changes.
 */
#include "winui/Window.h"

#include "winui/Dpi.h"
#include "winui/WideText.h"

namespace ardel::win {

Window::~Window() {
    if (FHandle) {
        // The derived part of the object is already gone here, so the link is cut first: the
        // messages that DestroyWindow sends then go to DefWindowProcW.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    if (FFont) DeleteObject(FFont);
}

void Window::create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, HWND owner,
                    HMENU menu) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.lpszClassName = className;
        RegisterClassExW(&wc);
    }
    // The returned handle is not needed, as windowProc sets FHandle while this call is still
    // running.
    CreateWindowExW(exStyle, className, caption, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    owner, menu, instance, this);
}

LRESULT Window::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE: layoutChildren(); return 0;
        case WM_DPICHANGED:
            renewFont();
            layoutChildren();
            // When the suggested rectangle changes the size, WM_SIZE follows and the children are
            // laid out again for the new client area.
            placeWindow(FHandle, *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default: return DefWindowProcW(FHandle, msg, wParam, lParam);
    }
}

void Window::setFormFont(const form_design::FormFace& face) {
    FFontFace = toWide(face.fontFace);
    FFontPixels = face.fontPixels;
    renewFont();
}

void Window::renewFont() {
    // Until setFormFont has named a face, a DPI change leaves the fonts alone.
    if (FFontFace.empty()) return;
    const HFONT old = FFont;
    FFont = createFont(FFontFace.c_str(), FFontPixels, windowDpi(FHandle));
    applyFont(FHandle, FFont);
    // The old font may go only now that the controls have the new one; deleted earlier, it would
    // still be in use.
    if (old) DeleteObject(old);
}

HWND Window::createControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id,
                           const RECT& r, DWORD exStyle) const {
    return CreateWindowExW(exStyle, className, text, WS_CHILD | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // linked yet.
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // This is the last message a window gets. Clearing FHandle keeps the destructor from
    // destroying the window a second time.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->handleMessage(msg, wParam, lParam);
}

void placeWindow(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ardel::win
