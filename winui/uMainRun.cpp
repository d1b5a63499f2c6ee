// Runs as the window shows them: clicks and notifications go to the run controller, which
// draws through the view operations below.
#include <windows.h>

#include <commctrl.h>

#include "winui/Confirm.h"
#include "winui/ControlIds.h"
#include "winui/StatusHint.h"
#include "winui/WideText.h"
#include "winui/WindowMessageSink.h"
#include "winui/uMain.h"
#include "winui/uMessage.h"
#include "winui/uProtocol.h"

namespace ardel::win {

namespace {
constexpr UINT_PTR kSingleShotTimer = 1;
}  // namespace

void TfrmMain::btnProgClick() { FController->updateClicked(); }

void TfrmMain::btnCancelClick() { FController->cancel(); }

void TfrmMain::WMUser(WPARAM wParam, LPARAM lParam) {
    FController->handle(WindowMessageSink::fromMessage(wParam, lParam));
}

void TfrmMain::WMTimer() {
    KillTimer(FHandle, kSingleShotTimer);
    FController->timerElapsed();
}

// A run in progress is cancelled and waited for before the window goes; the log window and the
// boxes are owned by this window and go with it.
void TfrmMain::FormCloseQuery() {
    if (!FController->closeQuery()) return;
    FSink->detach();
    DestroyWindow(FHandle);
}

void TfrmMain::addLog(const std::string& text) {
    if (FProtocol) FProtocol->Add(text);
}

// The reason goes to the log only: the three channels of outcome 10 keep their text.
void TfrmMain::explainPortFailure(const PortOpenError&, const std::string& advice) { addLog(advice); }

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
    RECT r{};
    GetWindowRect(FHandle, &r);
    FMessage->showMsg(text, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TfrmMain::setProgress(int percent) { SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(percent), 0); }

int TfrmMain::progress() const { return static_cast<int>(SendMessageW(ProgressBar1, PBM_GETPOS, 0, 0)); }

// The task-bar text of a native window is its caption.
void TfrmMain::setApplicationTitle(const std::string& text) { SetWindowTextW(FHandle, toWide(text).c_str()); }

void TfrmMain::beep() { MessageBeep(MB_OK); }

// "File" and "File version" are closed during a run too: they write the image store the worker reads.
void TfrmMain::setRunning(bool running) {
    if (running) setProgress(0);
    EnableWindow(btnProg, !running);
    ShowWindow(btnClose, running ? SW_HIDE : SW_SHOW);
    ShowWindow(btnCancel, running ? SW_SHOW : SW_HIDE);
    EnableWindow(cbxPort, !running);
    EnableWindow(btnFile, !running);
    EnableMenuItem(menInfo, id::menInfoFile, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
    FBusy = running;
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under == FHandle || IsChild(FHandle, under)) SetCursor(LoadCursorW(nullptr, running ? IDC_WAIT : IDC_ARROW));
}

bool TfrmMain::ask(const std::string& question) { return askConfirm(FHandle, question); }

void TfrmMain::startSingleShotTimer(std::chrono::milliseconds delay) {
    SetTimer(FHandle, kSingleShotTimer, static_cast<UINT>(delay.count()), nullptr);
}

void TfrmMain::stopSingleShotTimer() { KillTimer(FHandle, kSingleShotTimer); }

std::string TfrmMain::portText() const { return fromWide(windowText(cbxPort)); }

bool TfrmMain::readInfoOnly() const { return SendMessageW(chkReadInfoOnly, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace ardel::win
