/*
 * Builds a modal box with a read-only text field above a bottom panel that holds one button, and
 * reuses that window for each message. showMsg places it from the rectangle it is given, fills the
 * text, clears FDone and enters the modal loop. handleMessage ends the box by setting FDone
 * instead of destroying the window, so the controls stay valid for the next call.
 */
#include "winui/uMessage.h"

#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/ModalLoop.h"
#include "winui/Panel.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
using namespace form_design::information_box;
// Dialog border without border buttons: only "OK" ends it.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
}  // namespace

TfrmMessage::TfrmMessage(HWND mainWindow) : FOwner(mainWindow) {
    create(kMessageClass, toWide(kFace.caption).c_str(), kStyle, kExStyle, mainWindow);
    Memo1 = createControl(FHandle, L"EDIT", L"", WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, id::Memo1,
                          {}, WS_EX_CLIENTEDGE);
    Panel1 = createPanel(FHandle, id::BottomPanel, {});
    Button1 = createControl(Panel1, L"BUTTON", toWide(kButton1Text).c_str(), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            id::Button1, {});
    setFormFont(kFace);
    const UINT dpi = windowDpi(FHandle);
    const SIZE outer = outerSize(kStyle, kExStyle, false, scaled(kClientWidth, dpi), scaled(kClientHeight, dpi), dpi);
    // Only the size is set here: showMsg reads this outer height back and chooses the position.
    SetWindowPos(FHandle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMessage::showMsg(const std::string& sMsg, int x, int y, int w, int h) {
    RECT own{};
    GetWindowRect(FHandle, &own);
    const form_design::WindowRect r =
        placeOver({x, y, w, h}, own.bottom - own.top, scaled(kDistanceToMain, windowDpi(FHandle)));
    SetWindowPos(FHandle, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(Memo1, toWideLines(sMsg).c_str());
    SetFocus(Button1);
    // FDone starts out true and is true again after each close, so it has to be cleared before the
    // loop gets it.
    FDone = false;
    runModal(FHandle, FOwner, FDone);
}

void TfrmMessage::layoutChildren() {
    const UINT dpi = windowDpi(FHandle);
    RECT client{};
    GetClientRect(FHandle, &client);
    const int panelHeight = scaled(kPanelHeight, dpi);
    const int margin = scaled(kMemoMargin, dpi);
    const int panelTop = client.bottom - panelHeight;
    // In a client area of 400 by 300 with a panel height of 40 and a margin of 8, panelTop is 260
    // and the text field becomes 384 by 244.
    MoveWindow(Memo1, margin, margin, client.right - 2 * margin, panelTop - 2 * margin, TRUE);
    MoveWindow(Panel1, 0, panelTop, client.right, panelHeight, TRUE);
    const int buttonMargin = scaled(kButtonMargin, dpi);
    MoveWindow(Button1, buttonMargin, buttonMargin, scaled(kButtonWidth, dpi), scaled(kButtonHeight, dpi), TRUE);
}

LRESULT TfrmMessage::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // IDCANCEL is what dialog keyboard handling sends for Esc, so Esc ends the box too.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) FDone = true;
            return 0;
        // Returning 0 keeps DefWindowProc from destroying the window.
        case WM_CLOSE: FDone = true; return 0;
        case WM_ACTIVATE:  // "OK" keeps the focus, also when the box is brought back to the front
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(Button1);
            return 0;
        default: return Window::handleMessage(msg, wParam, lParam);
    }
}

}  // namespace ardel::win
