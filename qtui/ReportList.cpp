/*
 * Builds, fills and measures tree widgets that serve as flat tables. Rows go in before the columns
 * are sized, because the widths are taken from the contents; the returned sum lets a form derive
 * its own width.
 */
#include "qtui/ReportList.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace ardel {

namespace {
// A string_view need not end in a null byte, so its length is passed along.
QString textOf(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

QTreeWidget* createReportList(QWidget* parent, std::span<const std::string_view> titles) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setSectionsClickable(false);
    // Otherwise the last column would stretch to fill the view and not keep the width set for it.
    list->header()->setStretchLastSection(false);
    QStringList shown;
    for (std::string_view t : titles) shown << textOf(t);
    list->setHeaderLabels(shown);
    return list;
}

void clearReportRows(QTreeWidget& list) { list.clear(); }

void addReportRow(QTreeWidget& list, std::span<const std::string> cells) {
    auto* item = new QTreeWidgetItem(&list);
    for (size_t c = 0; c < cells.size(); ++c) item->setText(static_cast<int>(c), textOf(cells[c]));
}

int sizeColumnsToContents(QTreeWidget& list, int extra) {
    list.window()->ensurePolished();  // the form's font reaches the list
    int sum = 0;
    for (int c = 0; c < list.columnCount(); ++c) {
        const int byHeader = list.header()->sectionSizeHint(c);
        list.resizeColumnToContents(c);
        // A header of 60, contents of 80 and an extra of 10 give a column of 90.
        const int width = std::max(byHeader, list.columnWidth(c)) + extra;
        list.setColumnWidth(c, width);
        sum += width;
    }
    return sum;
}

}  // namespace ardel
