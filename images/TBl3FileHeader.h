/*
 * Plain value type that the update-file parser fills, the image store keeps and the overview
 * prints.
 */
#pragma once

#include <cstdint>
#include <string>

namespace ardel {

// Needed because 0 is a real platform and print id.
constexpr uint16_t kUnknownId = 0xFFFF;

// Header of a firmware image.
struct TBl3FileHeader {
    uint16_t ardel_class = 0;
    uint16_t ardel_verH = 0;
    uint16_t ardel_verL = 0;
    uint16_t ardel_platform = 0;
    uint16_t ardel_print = 0;
    std::string ardel_date;
    uint16_t ardel_bl = 0;
    uint16_t ardel_bl_ver = 0;

    bool operator==(const TBl3FileHeader&) const = default;
};

}  // namespace ardel
