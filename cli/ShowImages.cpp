#include "ShowImages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/ImageOverview.h"

namespace ardel::cli {

namespace {

using Row = std::array<std::string, kOverviewColumns>;

constexpr size_t kColumnGap = 2;

std::vector<Row> overviewRows(const ImageStore& store) {
    std::vector<Row> rows;
    Row titles;
    std::copy(kOverviewTitles.begin(), kOverviewTitles.end(), titles.begin());
    rows.push_back(titles);
    if (store.SelectedImage == 0) rows.push_back(overviewRow(store.getImageHeader(0)));
    for (int i = ImageStore::imageCount(); i >= 1; --i) rows.push_back(overviewRow(store.getImageHeader(i)));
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
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + kColumnGap, ' ');
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
}

}  // namespace ardel::cli
