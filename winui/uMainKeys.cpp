// The keyboard as in a dialog: the message loop hands keys to the dialog manager, which moves
// the focus with Tab and Shift+Tab and asks the window on Enter which button to press. Only a
// focused push button is pressed; Esc asks for a control the window does not have, so it does
// nothing; Alt+F4 is the close box's way, through the close question.
#include "winui/uMain.h"

#include "winui/ControlIds.h"

namespace ardel::win {

namespace {
bool isPushButton(HWND control) {
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}
}  // namespace

// The control a focused window belongs to (the port box for its edit field); null outside the window.
HWND TfrmMain::controlOf(HWND focus) const {
    if (!focus || !IsChild(FHandle, focus)) return nullptr;
    while (focus && GetParent(focus) != Panel1 && GetParent(focus) != FHandle) focus = GetParent(focus);
    return focus;
}

bool TfrmMain::canTakeFocus(HWND control) const {
    return control && IsWindowVisible(control) && IsWindowEnabled(control) &&
           (GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP);
}

LRESULT TfrmMain::defaultButtonId() const {
    const HWND control = controlOf(GetFocus());
    if (!canTakeFocus(control) || !isPushButton(control)) return 0;
    return MAKELRESULT(GetDlgCtrlID(control), DC_HASDEFID);
}

// Leaving the window remembers the focused control, coming back restores it; else the port
// box while idle, the window itself during a run (never Cancel, which Enter would press).
void TfrmMain::WMActivate(bool active, bool minimized) {
    if (!active) {
        if (const HWND control = controlOf(GetFocus())) FFocus = control;
        return;
    }
    if (!IsWindowEnabled(FHandle)) {
        // A box closed the window to input: the box takes the activation, once this one is done.
        PostMessageW(FHandle, kShowModalBoxMessage, 0, 0);
        return;
    }
    if (minimized) return;
    if (canTakeFocus(FFocus))
        SetFocus(FFocus);
    else if (!FController->active() && canTakeFocus(cbxPort))
        SetFocus(cbxPort);
    else
        SetFocus(FHandle);
}

namespace {
// A shown window that `owner` owns and that takes input: the box that closed `owner` to input.
HWND modalBoxOf(HWND owner) {
    struct Search {
        HWND owner;
        HWND found = nullptr;
    } search{owner};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM param) {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetWindow(w, GW_OWNER) != s->owner || !IsWindowVisible(w) || !IsWindowEnabled(w)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
}  // namespace

void TfrmMain::showModalBox() {
    if (IsWindowEnabled(FHandle) || IsIconic(FHandle)) return;
    const HWND box = modalBoxOf(FHandle);
    if (!box) return;
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(box);
}

// A focused control that a state change closed or hid gives the focus to the window itself.
void TfrmMain::keepFocusUsable() {
    if (GetActiveWindow() != FHandle) return;
    const HWND focus = GetFocus();
    if (focus == FHandle || canTakeFocus(controlOf(focus))) return;
    FFocus = nullptr;
    SetFocus(FHandle);
}

}  // namespace ardel::win
