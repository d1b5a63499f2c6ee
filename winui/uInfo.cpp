/*
 * Builds a window with a report list and a button panel once, then fills and sizes it anew for
 * each Execute, which stays in a modal loop until the user answers. The rows are set before the
 * columns are measured, because the window's width comes from the measured columns. The message
 * handler stores the result and raises FDone, the flag the modal loop was given.
 */
#include "winui/uInfo.h"

#include "images/ImageOverview.h"
#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/ModalLoop.h"
#include "winui/Panel.h"
#include "winui/ReportList.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
using namespace form_design::overview;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
}  // namespace

TfrmInfo::TfrmInfo(HWND mainWindow, const ImageStore& store) : FOwner(mainWindow), FStore(store) {
    create(kInfoClass, toWide(kFace.caption).c_str(), kStyle, kExStyle, mainWindow);
    ListView1 = createReportList(FHandle, id::ListView1, kOverviewTitles);
    Panel1 = createPanel(FHandle, id::BottomPanel, {});
    Button1 = createControl(Panel1, L"BUTTON", toWide(kButton1Text).c_str(), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            id::Button1, {});
    setFormFont(kFace);
}

int TfrmInfo::Execute(int ALeft, int ATop, int AHeight) {
    setReportRows(ListView1, overviewRowsOf(FStore));
    const UINT dpi = windowDpi(FHandle);
    const int clientWidth =
        sizeColumnsToContents(ListView1, kOverviewColumns, scaled(kColumnExtra, dpi)) + scaled(kClientExtra, dpi);
    // The client height is passed as 0 because only outer.cx is used; AHeight is already an outer
    // height.
    const SIZE outer = outerSize(kStyle, kExStyle, false, clientWidth, 0, dpi);
    SetWindowPos(FHandle, nullptr, ALeft, ATop, outer.cx, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    layoutChildren();  // the list again fills the window, also when its size did not change
    SetFocus(Button1);
    // FDone is still true from its initial value or the previous showing, so it is cleared before
    // the loop.
    FResult = 0;
    FDone = false;
    runModal(FHandle, FOwner, FDone);
    return FResult;
}

void TfrmInfo::layoutChildren() { layoutReportForm(FHandle, ListView1, Panel1, kPanelHeight, Button1, kButton1); }

LRESULT TfrmInfo::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                FResult = LOWORD(wParam);
                FDone = true;
            }
            return 0;
        case WM_CLOSE:
            // Default handling of WM_CLOSE would destroy the window, which the next Execute needs.
            FResult = IDCANCEL;
            FDone = true;
            return 0;
        default: return Window::handleMessage(msg, wParam, lParam);
    }
}

}  // namespace ardel::win
