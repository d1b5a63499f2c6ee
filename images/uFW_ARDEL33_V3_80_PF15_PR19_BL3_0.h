// Embedded image 1, generated at build time from firmware/ARDEL33_V3_80_PF15_PR19_BL3_0.upd.
#pragma once

#include <cstddef>
#include <string_view>

#include "TBl3FileHeader.h"

namespace ardel {

extern const TBl3FileHeader EmbeddedHeader;
extern const std::string_view EmbeddedLines[];
extern const std::size_t EmbeddedLineCount;

}  // namespace ardel
