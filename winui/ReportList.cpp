/*
 * Builds and fills a report-style list view and arranges it above a panel with a button. Titles
 * and cells are widened one at a time into a local string that has to live only until the list has
 * taken the text. The columns must exist before rows are added or widths measured.
 */
#include "winui/ReportList.h"

#include <commctrl.h>

#include <algorithm>

#include "winui/Dpi.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {
// Sets the width and reads it back, because the autosize modes let the list choose the width and
// setting it reports only success or failure.
int columnWidth(HWND list, int c, int how) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), how);
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
}
}  // namespace

HWND createReportList(HWND parent, int id, std::span<const std::string_view> titles) {
    const HWND list = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 0, 0, 0,
        0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    for (size_t c = 0; c < titles.size(); ++c) {
        std::wstring title = toWide(titles[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = title.data();
        column.iSubItem = static_cast<int>(c);
        ListView_InsertColumn(list, static_cast<int>(c), &column);
    }
    return list;
}

void clearReportRows(HWND list) { ListView_DeleteAllItems(list); }

void addReportRow(HWND list, std::span<const std::string> cells) {
    // The item count before insertion is the index of the new last row: with three rows present,
    // it is 3.
    const int index = ListView_GetItemCount(list);
    for (size_t c = 0; c < cells.size(); ++c) {
        std::wstring text = toWide(cells[c]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.iSubItem = static_cast<int>(c);
        item.pszText = text.data();
        // Cell 0 creates the row, and the others can only be set on a row that exists. An empty
        // span therefore adds no row.
        if (c == 0)
            ListView_InsertItem(list, &item);
        else
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
}

// Fitting the header makes the last column fill the rest of the list's width, and a form sized
// by its columns would grow each time it is opened: an empty column stands last while the
// columns are measured.
int sizeColumnsToContents(HWND list, int columns, int extra) {
    LVCOLUMNW filler{};
    ListView_InsertColumn(list, columns, &filler);
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
        const int byHeader = columnWidth(list, c, LVSCW_AUTOSIZE_USEHEADER);
        const int byContents = columnWidth(list, c, LVSCW_AUTOSIZE);
        // A header of 80 and contents of 95 with an `extra` of 10 give a column of 105.
        const int width = std::max(byHeader, byContents) + extra;
        ListView_SetColumnWidth(list, c, width);
        sum += width;
    }
    // The filler still stands at index `columns`, right behind the measured ones, and its width is
    // not part of the sum.
    ListView_DeleteColumn(list, columns);
    return sum;
}

void layoutReportForm(HWND form, HWND list, HWND panel, int panelHeight, HWND button,
                      const form_design::DesignRect& buttonPlace) {
    const UINT dpi = windowDpi(form);
    RECT client{};
    GetClientRect(form, &client);
    // The panel takes its scaled height from the bottom and the list gets the rest: a client
    // height of 400 and a scaled panel height of 40 put the border between them at 360.
    const int panelTop = client.bottom - scaled(panelHeight, dpi);
    MoveWindow(list, 0, 0, client.right, panelTop, TRUE);
    MoveWindow(panel, 0, panelTop, client.right, client.bottom - panelTop, TRUE);
    const RECT b = scaledRect(designRect(buttonPlace), dpi);
    MoveWindow(button, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
}

}  // namespace ardel::win
