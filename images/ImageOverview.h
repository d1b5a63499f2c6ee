// The firmware overview: one row per image header, the rows in the order shown.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "TBl3FileHeader.h"

namespace ardel {

class ImageStore;

constexpr int kOverviewColumns = 6;
constexpr std::array<std::string_view, kOverviewColumns> kOverviewTitles = {"Firmware", "Version", "Platform",
                                                                            "Print",    "Date",    "BL"};

using OverviewRow = std::array<std::string, kOverviewColumns>;

// Firmware, Version ("%d.%.2d"), Platform, Print, Date, BL ("%d.%d").
OverviewRow overviewRow(const TBl3FileHeader& h);

// The update file's row first while it is the selected image, then the embedded images from
// the last to the first.
std::vector<OverviewRow> overviewRowsOf(const ImageStore& store);

}  // namespace ardel
