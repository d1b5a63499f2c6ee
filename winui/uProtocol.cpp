#include "winui/uProtocol.h"

#include "frontend/LogLine.h"
#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/FrameBounds.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
using namespace form_design::log_window;
// Minimize and maximize only: without a system menu there is no close button either (and
// Windows draws no caption buttons at all); the main window shows and hides it.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}  // namespace

TfrmProtocol::TfrmProtocol(HWND mainWindow) {
    create(kProtocolClass, toWide(kFace.caption).c_str(), kStyle, 0, mainWindow);
    Memo1 = createControl(
        FHandle, L"EDIT", L"",
        WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL, id::Memo1,
        {}, WS_EX_CLIENTEDGE);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);  // restarts add lines without a clear in between
    setFormFont(kFace);

    const UINT dpi = windowDpi(FHandle);
    const SIZE outer = outerSize(kStyle, 0, false, scaled(kClientWidth, dpi), scaled(kClientHeight, dpi), dpi);
    SetWindowPos(FHandle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT main = visibleBounds(mainWindow);
    setVisibleWidth(FHandle, main.right - main.left);
    dockUnder(mainWindow);
    Clear();
}

void TfrmProtocol::Clear() { SetWindowTextW(Memo1, L""); }

void TfrmProtocol::Add(const std::string& sLine) {
    std::wstring line = toWide(logLine(sLine));
    if (GetWindowTextLengthW(Memo1) > 0) line.insert(0, L"\r\n");
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(Memo1));
    SendMessageW(Memo1, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
    // The caret's scroll also follows a wide line sideways; the lines after it would hide their
    // time stamps, so the view goes back to where every line starts.
    SendMessageW(Memo1, WM_HSCROLL, SB_LEFT, 0);
}

void TfrmProtocol::dockUnder(HWND mainWindow) {
    const RECT main = visibleBounds(mainWindow);
    moveVisibleTo(FHandle, {main.left, main.bottom});
}

void TfrmProtocol::layoutChildren() {
    RECT client{};
    GetClientRect(FHandle, &client);
    MoveWindow(Memo1, 0, 0, client.right, client.bottom, TRUE);
}

LRESULT TfrmProtocol::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE: return 0;  // Alt+F4 or the task bar: refused, the main window decides
        default: return Window::handleMessage(msg, wParam, lParam);
    }
}

}  // namespace ardel::win
