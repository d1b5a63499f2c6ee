/*
 * Builds the main window, keeps its layout and routes its messages to handlers. Controls register
 * a rectangle at design resolution in FPlacements, and layoutChildren() turns these into pixels
 * when the resolution or the button row changes. The constructor's order matters: the window
 * handle comes first, then the sink that posts to it, the controls, the menu, and FormCreate(),
 * which has FController made and works on the finished controls. The auxiliary windows arrive
 * later through setAuxiliaryWindows(), so the handlers here test those pointers for null before
 * use.
 */
#include "winui/uMain.h"

#include <commctrl.h>

#include <algorithm>

#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/Panel.h"
#include "winui/StatusHint.h"
#include "winui/WideText.h"
#include "winui/WindowMessageSink.h"
#include "winui/uInfo.h"
#include "winui/uProtocol.h"
#include "winui/uRecords.h"

namespace ardel::win {

namespace {
using namespace form_design::main_window;
constexpr int kPortListHeight = 200;  // the drop-down list below the edit field
constexpr int kCheckTextGap = 6;      // between the check box's box and its text
// Single fixed border, system menu and minimize button only.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// A control sized to its text: only its place is designed.
constexpr RECT designRect(const form_design::DesignPoint& p) { return {p.x, p.y, p.x, p.y}; }

// The size is in pixels. A context from GetDC starts with the system font, so the control's font
// is selected for measuring, and the old one is put back before the context is released.
SIZE textExtent(HWND control, HFONT font) {
    const std::wstring text = windowText(control);
    SIZE size{};
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}
}  // namespace

TfrmMain::TfrmMain(MainServices services) : FServices(std::move(services)) {
    create(kMainClass, L"", kStyle, WS_EX_CONTROLPARENT, nullptr);
    FSink = std::make_shared<WindowMessageSink>(FHandle);
    createControls();
    createMenu();
    FormCreate();
    // Centring comes last because it uses the window's actual size, which the steps before may
    // change.
    centreOnScreen();
}

// The sink is shared and can outlive this object, so dropping FSink alone would not stop posts to
// the old handle.
TfrmMain::~TfrmMain() { FSink->detach(); }

// The controls are created without a place or size; layoutChildren() gives them both from the
// registered design rectangles. The order of creation is also the order in which Tab visits them.
void TfrmMain::createControls() {
    Panel1 = createPanel(FHandle, id::Panel1, {});
    setDesignRect(Panel1, designRect(kPanel1));
    Bevel1 = createControl(Panel1, L"STATIC", L"", WS_VISIBLE | SS_ETCHEDHORZ, id::Bevel1, {});
    setDesignRect(Bevel1, designRect(kBevel1));
    Label1 = createControl(Panel1, L"STATIC", toWide(kLabel1Text).c_str(), WS_VISIBLE | SS_LEFT, id::Label1, {});
    setDesignRect(Label1, designRect(kLabel1));
    cbxPort = createControl(Panel1, WC_COMBOBOXW, L"",
                            WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, id::cbxPort, {});
    RECT port = designRect(kCbxPort);
    // The height given to a drop-down combo box counts its opened list too, so the edit field's
    // design height gives way to kPortListHeight.
    port.bottom = port.top + kPortListHeight;
    setDesignRect(cbxPort, port);
    ProgressBar1 = createControl(Panel1, PROGRESS_CLASSW, L"", WS_VISIBLE, id::ProgressBar1, {});
    // With this range setProgress() can pass its percent on as the bar's position.
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, 100);
    setDesignRect(ProgressBar1, designRect(kProgressBar1));

    auto button = [this](const char* text, int controlId, const form_design::DesignRect& r) {
        const HWND b = createControl(Panel1, L"BUTTON", toWide(text).c_str(), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                     controlId, {});
        setDesignRect(b, designRect(r));
        return b;
    };
    btnProg = button(kBtnProgText, id::btnProg, kBtnProg);
    btnFile = button(kBtnFileText, id::btnFile, kBtnFile);
    btnClose = button(kBtnCloseText, id::btnClose, kBtnClose);
    btnCancel = button(kBtnCancelText, id::btnCancel, kBtnCancel);
    ShowWindow(btnCancel, SW_HIDE);

    // Created without WS_VISIBLE; offerReadInfoOnly() decides whether it appears.
    chkReadInfoOnly = createControl(Panel1, L"BUTTON", toWide(kChkReadInfoOnlyText).c_str(),
                                    WS_TABSTOP | BS_AUTOCHECKBOX, id::chkReadInfoOnly, {});
    setDesignRect(chkReadInfoOnly, designRect(kChkReadInfoOnly));

    StatusBar1 = createControl(FHandle, STATUSCLASSNAMEW, L"", WS_VISIBLE, id::StatusBar1, {});
    const int onePart[] = {-1};  // one text across the whole bar
    SendMessageW(StatusBar1, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(onePart));
    FHintTip = createStatusHint(FHandle, StatusBar1);
    setFormFont(kFace);
}

void TfrmMain::createMenu() {
    MainMenu1 = CreateMenu();
    menInfo = CreatePopupMenu();
    AppendMenuW(menInfo, MF_STRING, id::menInfoFirmware, toWide(kMenInfoFirmwareText).c_str());
    AppendMenuW(menInfo, MF_STRING, id::menInfoFile, toWide(kMenInfoFileText).c_str());
    AppendMenuW(menInfo, MF_STRING, id::menInfoRecords, toWide(kMenInfoRecordsText).c_str());
    AppendMenuW(menInfo, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menInfo, MF_STRING, id::menFileExit, toWide(kMenFileExitText).c_str());
    AppendMenuW(MainMenu1, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menInfo), toWide(kMenInfoText).c_str());
    // From here the menu belongs to the window: destroying the window destroys the bar and its
    // popup.
    SetMenu(FHandle, MainMenu1);
}

void TfrmMain::FormCreate() {
    RunView& view = *this;
    // This object goes in twice, as the start-up steps and as the run view. Both bases are
    // private, so the conversions have to happen inside a member.
    formCreate(*this, view, FServices, FSink, FController, FForm);
}

void TfrmMain::setCaptions(const char* caption, const char* infoMenuCaption) {
    SetWindowTextW(FHandle, toWide(caption).c_str());
    // menInfo is the bar's single entry, hence position 0.
    ModifyMenuW(MainMenu1, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menInfo),
                toWide(infoMenuCaption).c_str());
    // Windows does not repaint a changed menu bar until it is told to.
    DrawMenuBar(FHandle);
}

void TfrmMain::offerReadInfoOnly(bool shown) {
    // The tick is cleared when hiding too, so readInfoOnly() cannot report a choice the user no
    // longer sees.
    SendMessageW(chkReadInfoOnly, BM_SETCHECK, BST_UNCHECKED, 0);
    ShowWindow(chkReadInfoOnly, shown ? SW_SHOW : SW_HIDE);
}

// The button row is laid out at design size; layoutChildren() scales it.
void TfrmMain::layoutButtons(bool fileShown) {
    // These references point into FPlacements, so the assignments below change the stored design
    // rectangles, which layoutChildren() then applies.
    RECT& prog = designRectOf(btnProg);
    RECT& file = designRectOf(btnFile);
    const RECT& close = designRectOf(btnClose);
    const ButtonRow row = buttonRow(fileShown, prog.left, close.right - close.left, kFileButtonGap);
    prog.right = prog.left + row.progWidth;
    if (fileShown) {
        file.left = row.fileLeft;
        file.right = row.fileLeft + row.fileWidth;
    } else {
        // Nothing here appends the item again, so its removal lasts for the window's life.
        DeleteMenu(menInfo, id::menInfoFile, MF_BYCOMMAND);
    }
    ShowWindow(btnFile, fileShown ? SW_SHOW : SW_HIDE);
    layoutChildren();
}

void TfrmMain::fitClientHeight() { sizeWindow(windowDpi(FHandle)); }

void TfrmMain::setDesignRect(HWND control, const RECT& r) { FPlacements.push_back({control, r}); }

// The control must already be registered with setDesignRect(), because the search result is
// dereferenced directly. The reference holds until FPlacements next grows.
RECT& TfrmMain::designRectOf(HWND control) {
    return std::find_if(FPlacements.begin(), FPlacements.end(),
                        [control](const Placement& p) { return p.control == control; })
        ->design;
}

void TfrmMain::layoutChildren() {
    const UINT dpi = windowDpi(FHandle);
    for (const Placement& p : FPlacements) {
        const RECT r = scaledRect(p.design, dpi);
        MoveWindow(p.control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // This follows the loop because MoveWindow has just given the label and the check box their
    // empty design size; the call keeps their place and sets the size from the text.
    fitAutoSizedControls(dpi);
    SendMessageW(StatusBar1, WM_SIZE, 0, 0);  // the status bar places itself at the bottom
}

// The label and the check box are as large as their texts.
void TfrmMain::fitAutoSizedControls(UINT dpi) {
    const SIZE label = textExtent(Label1, font());
    SetWindowPos(Label1, nullptr, 0, 0, label.cx, label.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE text = textExtent(chkReadInfoOnly, font());
    const int box = systemMetric(SM_CXMENUCHECK, dpi);
    // With a 13-pixel box, a 6-pixel gap and a text 90 wide and 15 high, the control becomes 109
    // by 15. The larger height wins, so neither box nor text is cut off.
    SetWindowPos(chkReadInfoOnly, nullptr, 0, 0, box + scaled(kCheckTextGap, dpi) + text.cx,
                 std::max<int>(box, text.cy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client area: the panel and the status bar; the menu bar lies above it.
void TfrmMain::sizeWindow(UINT dpi) {
    // The bar's height is read from the real window and is already in pixels, so it is added
    // unscaled. layoutChildren() has to run first for the bar to have its current height.
    RECT bar{};
    GetWindowRect(StatusBar1, &bar);
    const SIZE outer = outerSize(kStyle, WS_EX_CONTROLPARENT, true, scaled(kPanel1.width, dpi),
                                 scaled(kPanel1.height, dpi) + (bar.bottom - bar.top), dpi);
    SetWindowPos(FHandle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::centreOnScreen() {
    // The point (0, 0) lies on the primary monitor, and rcMonitor is its whole area, task bar
    // included. On a 1920 by 1080 screen a 400 by 300 window lands at left (1920 - 400) / 2 = 760
    // and top (1080 - 300) / 2 = 390.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    RECT r{};
    GetWindowRect(FHandle, &r);
    const RECT& screen = info.rcMonitor;
    const int left = screen.left + ((screen.right - screen.left) - (r.right - r.left)) / 2;
    const int top = screen.top + ((screen.bottom - screen.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(FHandle, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The pointers are borrowed: the caller keeps the windows alive while this one may use them.
void TfrmMain::setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message, TfrmRecords* records) {
    FInfo = info;
    FProtocol = protocol;
    FMessage = message;
    FRecords = records;
}

void TfrmMain::ApplicationEvents1Idle() {
    // There are three outcomes: an empty result leaves the log window as it is, true docks it and
    // then shows it without taking the activation, and false hides it.
    const std::optional<bool> logShown = FFirstIdle.logWindowShown(FForm);
    if (!logShown || !FProtocol) return;
    if (*logShown) FProtocol->dockUnder(FHandle);
    ShowWindow(FProtocol->handle(), *logShown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// A case that returns has answered the message itself; one that breaks still gets the base class's
// handling.
LRESULT TfrmMain::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
        case kNotificationMessage: WMUser(wParam, lParam); return 0;
        case kShowModalBoxMessage: showModalBox(); return 0;
        case WM_SIZE:
            // Restored from the task bar while a box has it closed to input: the box to the front.
            if (wParam == SIZE_RESTORED && !IsWindowEnabled(FHandle)) PostMessageW(FHandle, kShowModalBoxMessage, 0, 0);
            break;
        case DM_GETDEFID: return defaultButtonId();
        case DM_SETDEFID: return TRUE;  // the default button is the focused one (see defaultButtonId)
        // Default handling would set the focus to the window itself and undo the choice made in
        // WMActivate(), so the message ends here.
        case WM_ACTIVATE: WMActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0); return 0;
        case WM_QUERYENDSESSION: return mayEndSession() ? TRUE : FALSE;
        case WM_ENDSESSION:
            // wParam is zero when the session goes on after all, for instance because another
            // program refused.
            if (wParam) sessionEnds();
            return 0;
        case WM_TIMER: WMTimer(static_cast<UINT_PTR>(wParam)); return 0;
        case WM_MOVE: WMMove(); return 0;
        case WM_DEVICECHANGE: WMDeviceChange(wParam, lParam); return TRUE;
        // Default handling would destroy the window at once; here FormCloseQuery() decides.
        case WM_CLOSE: FormCloseQuery(); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_SETCURSOR:
            // A child control's default handling asks its parent first, so TRUE keeps the wait
            // cursor over the controls as well.
            if (FBusy) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_DPICHANGED: return onDpiChanged(*reinterpret_cast<const RECT*>(lParam));
        default: break;
    }
    return Window::handleMessage(msg, wParam, lParam);
}

void TfrmMain::onCommand(int controlId, int code) {
    if (code != BN_CLICKED) return;  // menu items arrive with code 0, which is BN_CLICKED too
    switch (controlId) {
        case id::btnProg: btnProgClick(); break;
        case id::btnFile: btnFileClick(); break;
        case id::btnCancel: btnCancelClick(); break;
        case id::btnClose:
        // Posting WM_CLOSE sends the button and the menu item down the same path as the close box,
        // and lets the click finish before the window can be destroyed.
        case id::menFileExit: PostMessageW(FHandle, WM_CLOSE, 0, 0); break;
        case id::menInfoFirmware: menInfoFirmwareClick(); break;
        case id::menInfoFile: menInfoFileClick(); break;
        case id::menInfoRecords: menInfoRecordsClick(); break;
        default: break;
    }
}

// The window keeps its design size at the new resolution; only its place is suggested.
LRESULT TfrmMain::onDpiChanged(const RECT& suggested) {
    // The order matters: layoutChildren() measures texts with the new font, and sizeWindow() reads
    // the status bar's height after that layout.
    renewFont();
    layoutChildren();
    SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sizeWindow(windowDpi(FHandle));
    return 0;
}

// The log window follows the main window, docked under it.
void TfrmMain::WMMove() {
    if (FProtocol && FProtocol->handle()) FProtocol->dockUnder(FHandle);
}

void TfrmMain::menInfoFirmwareClick() {
    if (!FInfo) return;
    RECT r{};
    GetWindowRect(FHandle, &r);
    // The overview opens on the main window's top left corner with the same outer height, and the
    // call returns when it is closed.
    FInfo->Execute(r.left, r.top, r.bottom - r.top);
}

// The records file is read each time: other programs may have added records meanwhile.
void TfrmMain::menInfoRecordsClick() {
    if (!FRecords) return;
    RECT r{};
    GetWindowRect(FHandle, &r);
    // Two callbacks go along: the service that chooses a file to save to, and a lambda that shows
    // a text in the message box over this window.
    FRecords->Execute(r.left, r.top, FController->recordsFile(),
                      {FServices.chooseSaveFile, [this](const std::string& text) { showMessageBox(text); }});
}

}  // namespace ardel::win
