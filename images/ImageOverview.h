// One row of the firmware overview per image header.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TBl3FileHeader.h"

namespace ardel {

constexpr int kOverviewColumns = 6;
constexpr std::array<std::string_view, kOverviewColumns> kOverviewTitles = {"Firmware", "Version", "Platform",
                                                                            "Print",    "Date",    "BL"};

// Firmware, Version ("%d.%.2d"), Platform, Print, Date, BL ("%d.%d").
std::array<std::string, kOverviewColumns> overviewRow(const TBl3FileHeader& h);

}  // namespace ardel
