// The firmware overview as text: a line of column titles, then one row per image.
#pragma once

#include <cstdio>

#include "images/uFWVersions.h"

namespace ardel::cli {

// The file image first when it is selected, then the embedded images from the last to the first.
void printOverview(std::FILE* out, const ImageStore& store);

}  // namespace ardel::cli
