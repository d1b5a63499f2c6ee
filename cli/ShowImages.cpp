/*
 * Prints the image overview as a text table with aligned columns. The titles become the first row,
 * so they count towards the column widths like the data. printOverview goes over the rows twice,
 * first to find the widest cell of each column, then to pad and print.
 */
#include "ShowImages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/ImageOverview.h"

namespace ardel::cli {

namespace {

using Row = OverviewRow;

constexpr size_t kColumnGap = 2;

// The titles, then the rows as the windows' overview shows them.
std::vector<Row> overviewRows(const ImageStore& store) {
    std::vector<Row> rows(1);
    std::copy(kOverviewTitles.begin(), kOverviewTitles.end(), rows.front().begin());
    const std::vector<OverviewRow> images = overviewRowsOf(store);
    rows.insert(rows.end(), images.begin(), images.end());
    return rows;
}

}  // namespace

void printOverview(std::FILE* out, const ImageStore& store) {
    const std::vector<Row> rows = overviewRows(store);
    std::array<size_t, kOverviewColumns> widths{};
    for (const Row& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    for (const Row& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // In a column 8 wide, a cell of 5 is followed by 8 - 5 + 2 = 5 spaces. The last column
            // gets none, so no padding trails the line.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + kColumnGap, ' ');
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
}

}  // namespace ardel::cli
