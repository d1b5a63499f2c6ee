// The read-only report-style list views of the overview and the service records' table: one row
// per item, the columns titled, headers that sort nothing.
#pragma once

#include <windows.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/FormDesign.h"

namespace ardel::win {

HWND createReportList(HWND parent, int id, std::span<const std::string_view> titles);

void clearReportRows(HWND list);
void addReportRow(HWND list, std::span<const std::string> cells);

template <size_t N>
void setReportRows(HWND list, const std::vector<std::array<std::string, N>>& rows) {
    clearReportRows(list);
    for (const std::array<std::string, N>& row : rows) addReportRow(list, row);
}

// A form of a list over a panel (the overview, the service records' table) laid out in its client
// area at its DPI: the list above, the panel `panelHeight` design pixels high below, and the
// panel's button at its design place.
void layoutReportForm(HWND form, HWND list, HWND panel, int panelHeight, HWND button,
                      const form_design::DesignRect& buttonPlace);

// Each of the `columns` columns as wide as the wider of its header and its contents, plus
// `extra`; the sum of the widths.
int sizeColumnsToContents(HWND list, int columns, int extra);

}  // namespace ardel::win
