// Identifiers of the windows and controls of the Windows program. The test driver finds the
// controls by these, so they are the program's outside interface as much as its inside one.
#pragma once

namespace ardel::win {

// Window classes, named after the forms they stand for.
inline constexpr wchar_t kMainClass[] = L"TfrmMain";
inline constexpr wchar_t kProtocolClass[] = L"TfrmProtocol";
inline constexpr wchar_t kMessageClass[] = L"TfrmMessage";
inline constexpr wchar_t kInfoClass[] = L"TfrmInfo";
inline constexpr wchar_t kRecordsClass[] = L"TfrmRecords";

// The worker's notification: code in wParam, value in lParam. From the application's own range
// (WM_APP + 1): WM_USER and the numbers above it are the dialog manager's (DM_GETDEFID is
// WM_USER, sent on every Enter) and the common controls'.
constexpr unsigned kNotificationMessage = 0x8001;
// The main window brings its modal box to the front after an activation (WM_APP + 2).
constexpr unsigned kShowModalBoxMessage = 0x8002;

namespace id {
// Main window.
constexpr int Panel1 = 100;
constexpr int Bevel1 = 101;
constexpr int Label1 = 102;
constexpr int cbxPort = 103;
constexpr int ProgressBar1 = 104;
constexpr int btnProg = 105;
constexpr int btnFile = 106;
constexpr int btnClose = 107;
constexpr int btnCancel = 108;
constexpr int chkReadInfoOnly = 109;
constexpr int StatusBar1 = 110;
// Menu items.
constexpr int menInfoFirmware = 200;
constexpr int menInfoFile = 201;
constexpr int menFileExit = 202;
constexpr int menInfoRecords = 203;
// Log window, information box, overview, service records.
constexpr int Memo1 = 300;
constexpr int ListView1 = 301;
constexpr int BottomPanel = 302;
constexpr int btnSave = 303;
constexpr int lblStatus = 304;
constexpr int Button1 = 1;  // IDOK: Enter in the box presses it
// The confirmation question's buttons.
constexpr int Yes = 6;  // IDYES
constexpr int No = 7;   // IDNO
}  // namespace id

}  // namespace ardel::win
