// The read-only lists of rows the overview and the service records' table show: one row per
// item, the columns titled, nothing to edit, sort or expand.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;
class QWidget;

namespace ardel {

QTreeWidget* createReportList(QWidget* parent, std::span<const std::string_view> titles);

void addReportRow(QTreeWidget& list, std::span<const std::string> cells);

template <size_t N>
void setReportRows(QTreeWidget& list, const std::vector<std::array<std::string, N>>& rows);

// Each column as wide as the wider of its header and its contents, plus `extra`; the sum of the widths.
int sizeColumnsToContents(QTreeWidget& list, int extra);

void clearReportRows(QTreeWidget& list);

template <size_t N>
void setReportRows(QTreeWidget& list, const std::vector<std::array<std::string, N>>& rows) {
    clearReportRows(list);
    for (const std::array<std::string, N>& row : rows) addReportRow(list, row);
}

}  // namespace ardel
