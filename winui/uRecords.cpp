/*
 * Shows a table of records modally, with a save button and a status line in a panel. Execute reads
 * the file into FTable, fills the list from it and runs the modal loop until handleMessage sets
 * FDone. The button passes FTable.records on, so a save works from the records read at opening and
 * does not read the file again. The window outlives each run, and the next Execute replaces both
 * the table and the save callbacks.
 */
#include "winui/uRecords.h"

#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/ModalLoop.h"
#include "winui/Panel.h"
#include "winui/ReportList.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
using namespace form_design::records_table;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// Gives the work area as left, top, width and height: edges 1920 and 3840 become left 1920, width
// 1920. A point outside all monitors falls back to the nearest one.
form_design::WindowRect workAreaAt(int x, int y) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is set first.
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& w = info.rcWork;
    return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}
}  // namespace

TfrmRecords::TfrmRecords(HWND mainWindow) : FOwner(mainWindow) {
    create(kRecordsClass, toWide(kFace.caption).c_str(), kStyle, kExStyle, mainWindow);
    ListView1 = createReportList(FHandle, id::ListView1, kRecordsColumnTitles);
    Panel1 = createPanel(FHandle, id::BottomPanel, {});
    btnSave = createControl(Panel1, L"BUTTON", toWide(kBtnSaveText).c_str(), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            id::btnSave, {});
    lblStatus = createControl(Panel1, L"STATIC", L"", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX,
                              id::lblStatus, {});
    setFormFont(kFace);
}

void TfrmRecords::Execute(int ALeft, int ATop, const std::string& recordsFile, RecordsSaving saving) {
    FTable = recordsTableOf(recordsFile);
    FSaving = std::move(saving);
    setReportRows(ListView1, FTable.rows);
    const UINT dpi = windowDpi(FHandle);
    sizeColumnsToContents(ListView1, kRecordsColumns, scaled(kColumnExtra, dpi));
    SetWindowTextW(lblStatus, toWide(FTable.status).c_str());
    // Each run starts at the design size again, even if the user resized the window before.
    const SIZE outer = outerSize(kStyle, kExStyle, false, scaled(kClientWidth, dpi), scaled(kClientHeight, dpi), dpi);
    const form_design::WindowRect r = keptOnScreen({ALeft, ATop, outer.cx, outer.cy}, workAreaAt(ALeft, ATop));
    SetWindowPos(FHandle, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos sends no WM_SIZE when the size stays the same, so the layout is called
    // directly.
    layoutChildren();
    SetFocus(ListView1);
    FDone = false;
    runModal(FHandle, FOwner, FDone);
}

void TfrmRecords::layoutChildren() {
    layoutReportForm(FHandle, ListView1, Panel1, kPanelHeight, btnSave, kBtnSave);
    const UINT dpi = windowDpi(FHandle);
    RECT client{};
    GetClientRect(FHandle, &client);
    const RECT b = scaledRect(designRect(kBtnSave), dpi);
    // One line of text, centred on the button.
    const HDC dc = GetDC(lblStatus);
    // A fresh DC holds the system font; the form's font must be selected for tmHeight to fit the
    // label's text.
    const HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(lblStatus, dc);
    const int left = scaled(kStatusLeft, dpi);
    // A button from 8 to 33 and a text height of 15 give top 13, with 5 pixels left above and
    // below.
    const int top = (b.top + b.bottom - metrics.tmHeight) / 2;
    MoveWindow(lblStatus, left, top, client.right - scaled(kStatusMargin, dpi) - left, metrics.tmHeight, TRUE);
}

// The information box belongs to the main window, which this form already closed to input: the
// form closes itself to input while the box is up.
void TfrmRecords::btnSaveClick() {
    // chooseFile is passed on as it is, while tell is wrapped; without a tell the text is dropped.
    // The form is enabled before SetActiveWindow so that it can take input as soon as it is active
    // again.
    const RecordsSaving saving{FSaving.chooseFile, [this](const std::string& text) {
                                   EnableWindow(FHandle, FALSE);
                                   if (FSaving.tell) FSaving.tell(text);
                                   EnableWindow(FHandle, TRUE);
                                   SetActiveWindow(FHandle);
                               }};
    saveRecordsClicked(FTable.records, saving);
}

LRESULT TfrmRecords::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // Enter on the list asks for IDOK, which saves nothing; Esc is IDCANCEL.
            if (LOWORD(wParam) == id::btnSave && HIWORD(wParam) == BN_CLICKED) btnSaveClick();
            if (LOWORD(wParam) == IDCANCEL) FDone = true;
            return 0;
        // Returning 0 keeps the window from being destroyed, so Execute can run again.
        case WM_CLOSE: FDone = true; return 0;
        default: return Window::handleMessage(msg, wParam, lParam);
    }
}

}  // namespace ardel::win
