// Runs as the window shows them: clicks and notifications go to the run controller, which
// draws through the view operations below.
#include <windows.h>

#include <commctrl.h>

#include "frontend/FrontEndTiming.h"
#include "frontend/WindowEnd.h"
#include "winui/ControlIds.h"
#include "winui/FrameBounds.h"
#include "winui/StatusHint.h"
#include "winui/WideText.h"
#include "winui/WindowMessageSink.h"
#include "winui/uMain.h"
#include "winui/uMessage.h"
#include "winui/uProtocol.h"

namespace ardel::win {

namespace {
void flashTaskBarButton(HWND window, DWORD how) {
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = how;
    FlashWindowEx(&flash);
}

constexpr UINT_PTR kSingleShotTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;
// What Windows shows when the user shuts down during a run.
constexpr wchar_t kShutdownBlockReason[] =
    L"Firmware update in progress. Switching off now can leave the logger without firmware.";
}  // namespace

void TfrmMain::btnProgClick() { FController->updateClicked(); }

void TfrmMain::btnCancelClick() { FController->cancel(); }

void TfrmMain::WMUser(WPARAM wParam, LPARAM lParam) {
    FController->handle(WindowMessageSink::fromMessage(wParam, lParam));
}

void TfrmMain::WMTimer(UINT_PTR timer) {
    KillTimer(FHandle, timer);
    if (timer == kCloseTimer)
        FormCloseQuery();
    else
        FController->timerElapsed();
}

// WM_CLOSE, and the close timer's look again. While the cancelled worker still closes its port
// the window stays, closed to input and drawing. The log window and the boxes are owned by this
// window and go with it.
void TfrmMain::FormCloseQuery() {
    const CloseStep step = closeStep(*FController);
    if (step == CloseStep::Refused) return;
    FSink->detach();
    if (step == CloseStep::Go) {
        DestroyWindow(FHandle);
        return;
    }
    EnableWindow(FHandle, FALSE);
    SetTimer(FHandle, kCloseTimer, static_cast<UINT>(front_end_timing::kCloseRetry.count()), nullptr);
}

// WM_QUERYENDSESSION: a refusal can always be given; Windows shows the reason that setRunning
// left for it. The close question is the way out of a run.
bool TfrmMain::mayEndSession() const {
    return answerSessionEnd(*FController, [] { return true; }) == SessionEndAnswer::Agree;
}

// WM_ENDSESSION: the session ends after all (forced, or agreed while idle); the process goes
// once this returns.
void TfrmMain::sessionEnds() { endWithSession(*FController, front_end_timing::kForcedEndWait); }

void TfrmMain::blockShutdown(bool block) {
    if (block)
        ShutdownBlockReasonCreate(FHandle, kShutdownBlockReason);
    else
        ShutdownBlockReasonDestroy(FHandle);
}

// A run that ends while the window is minimized or behind others: its task-bar button flashes
// until the window is brought forward.
bool TfrmMain::alertIfUnseen() {
    if (!IsIconic(FHandle) && GetForegroundWindow() == FHandle) return false;
    flashTaskBarButton(FHandle, FLASHW_ALL | FLASHW_TIMERNOFG);
    return true;
}

void TfrmMain::addLog(const std::string& text) {
    if (FProtocol) FProtocol->Add(text);
}

void TfrmMain::clearLog() {
    if (FProtocol) FProtocol->Clear();
}

void TfrmMain::setStatus(const std::string& text) {
    FHint = toWide(text);
    SendMessageW(StatusBar1, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(FHint.c_str()));
    setStatusHint(FHintTip, FHandle, StatusBar1, FHint);
}

void TfrmMain::showInfo(const std::string& text) {
    if (!FMessage) {
        MessageBoxW(nullptr, toWideLines(text).c_str(), L"", MB_OK);
        return;
    }
    const bool alerted = alertIfUnseen();
    showMessageBox(text);
    if (alerted) flashTaskBarButton(FHandle, FLASHW_STOP);
}

// Where the window is, or will be once restored: a minimized one lies far off the screen.
void TfrmMain::showMessageBox(const std::string& text) {
    if (!FMessage) return;
    const RECT r = restoredBounds(FHandle);
    FMessage->showMsg(text, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TfrmMain::setProgress(int percent) { SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(percent), 0); }

int TfrmMain::progress() const { return static_cast<int>(SendMessageW(ProgressBar1, PBM_GETPOS, 0, 0)); }

// The task-bar text of a native window is its caption.
void TfrmMain::setApplicationTitle(const std::string& text) { SetWindowTextW(FHandle, toWide(text).c_str()); }

void TfrmMain::beep() { MessageBeep(MB_OK); }

void TfrmMain::setRunning(bool running) {
    const RunControls c = runControls(running);
    if (c.progressToZero) setProgress(0);
    EnableWindow(btnProg, c.updateEnabled);
    ShowWindow(btnClose, c.closeShown ? SW_SHOW : SW_HIDE);
    ShowWindow(btnCancel, c.cancelShown ? SW_SHOW : SW_HIDE);
    EnableWindow(cbxPort, c.portBoxEnabled);
    EnableWindow(btnFile, c.fileEnabled);
    EnableMenuItem(menInfo, id::menInfoFile, MF_BYCOMMAND | (c.fileEnabled ? MF_ENABLED : MF_GRAYED));
    FBusy = c.busyCursor;
    blockShutdown(running);
    keepFocusUsable();
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under == FHandle || IsChild(FHandle, under)) SetCursor(LoadCursorW(nullptr, FBusy ? IDC_WAIT : IDC_ARROW));
}

bool TfrmMain::ask(const std::string& question) { return FServices.ask(question); }

void TfrmMain::startSingleShotTimer(std::chrono::milliseconds delay) {
    SetTimer(FHandle, kSingleShotTimer, static_cast<UINT>(delay.count()), nullptr);
}

void TfrmMain::stopSingleShotTimer() { KillTimer(FHandle, kSingleShotTimer); }

std::string TfrmMain::portText() const { return fromWide(windowText(cbxPort)); }

bool TfrmMain::readInfoOnly() const { return SendMessageW(chkReadInfoOnly, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace ardel::win
