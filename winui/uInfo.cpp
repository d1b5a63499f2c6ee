#include "winui/uInfo.h"

#include <commctrl.h>

#include <algorithm>

#include "images/ImageOverview.h"
#include "winui/ControlIds.h"
#include "winui/Dpi.h"
#include "winui/ModalLoop.h"
#include "winui/Panel.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
using namespace form_design::overview;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

int columnWidth(HWND list, int c, int how) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), how);
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
}
}  // namespace

TfrmInfo::TfrmInfo(HWND mainWindow, const ImageStore& store) : FOwner(mainWindow), FStore(store) {
    create(kInfoClass, toWide(kFace.caption).c_str(), kStyle, kExStyle, mainWindow);
    // Read-only, headers not clickable.
    ListView1 =
        createControl(FHandle, WC_LISTVIEWW, L"",
                      WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      id::ListView1, {}, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(ListView1, LVS_EX_FULLROWSELECT);
    Panel1 = createPanel(FHandle, id::BottomPanel, {});
    Button1 = createControl(Panel1, L"BUTTON", toWide(kButton1Text).c_str(), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            id::Button1, {});
    createColumns();
    setFormFont(kFace);
}

void TfrmInfo::createColumns() {
    for (int c = 0; c < kOverviewColumns; ++c) {
        std::wstring title = toWide(kOverviewTitles[static_cast<size_t>(c)]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = title.data();
        column.iSubItem = c;
        ListView_InsertColumn(ListView1, c, &column);
    }
}

void TfrmInfo::fillRows() {
    ListView_DeleteAllItems(ListView1);
    for (const OverviewRow& row : overviewRowsOf(FStore)) {
        const int index = ListView_GetItemCount(ListView1);
        for (int c = 0; c < kOverviewColumns; ++c) {
            std::wstring text = toWide(row[static_cast<size_t>(c)]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = index;
            item.iSubItem = c;
            item.pszText = text.data();
            if (c == 0)
                ListView_InsertItem(ListView1, &item);
            else
                SendMessageW(ListView1, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
    }
}

// Each column as wide as the wider of its header and its contents, plus a little. Fitting the
// header makes the last column fill the rest of the list's width, and the overview would grow
// each time it is opened: an empty column stands last while the columns are measured.
int TfrmInfo::sizeColumns() {
    LVCOLUMNW filler{};
    ListView_InsertColumn(ListView1, kOverviewColumns, &filler);
    const int extra = scaled(kColumnExtra, windowDpi(FHandle));
    int sum = 0;
    for (int c = 0; c < kOverviewColumns; ++c) {
        const int byHeader = columnWidth(ListView1, c, LVSCW_AUTOSIZE_USEHEADER);
        const int byContents = columnWidth(ListView1, c, LVSCW_AUTOSIZE);
        const int width = std::max(byHeader, byContents) + extra;
        ListView_SetColumnWidth(ListView1, c, width);
        sum += width;
    }
    ListView_DeleteColumn(ListView1, kOverviewColumns);
    return sum;
}

int TfrmInfo::Execute(int ALeft, int ATop, int AHeight) {
    fillRows();
    const UINT dpi = windowDpi(FHandle);
    const int clientWidth = sizeColumns() + scaled(kClientExtra, dpi);
    const SIZE outer = outerSize(kStyle, kExStyle, false, clientWidth, 0, dpi);
    SetWindowPos(FHandle, nullptr, ALeft, ATop, outer.cx, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    layoutChildren();  // the list again fills the window, also when its size did not change
    SetFocus(Button1);
    FResult = 0;
    FDone = false;
    runModal(FHandle, FOwner, FDone);
    return FResult;
}

void TfrmInfo::layoutChildren() {
    const UINT dpi = windowDpi(FHandle);
    RECT client{};
    GetClientRect(FHandle, &client);
    const int panelTop = client.bottom - scaled(kPanelHeight, dpi);
    MoveWindow(ListView1, 0, 0, client.right, panelTop, TRUE);
    MoveWindow(Panel1, 0, panelTop, client.right, client.bottom - panelTop, TRUE);
    const RECT b = scaledRect(designRect(kButton1), dpi);
    MoveWindow(Button1, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
}

LRESULT TfrmInfo::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                FResult = LOWORD(wParam);
                FDone = true;
            }
            return 0;
        case WM_CLOSE:
            FResult = IDCANCEL;
            FDone = true;
            return 0;
        default: return Window::handleMessage(msg, wParam, lParam);
    }
}

}  // namespace ardel::win
