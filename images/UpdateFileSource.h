// The source of the next run: the embedded images, or an update file loaded as image 0.
#pragma once

#include <string>

#include "images/uFWVersions.h"

namespace ardel {

// Empty fileName: SelectedImage -1 (the run searches the embedded images). Otherwise the
// file's header and lines, read through one open (a pipe works like a file), go to image 0
// and SelectedImage becomes 0. An unreadable file stops here (UpdateFile's errors pass
// through, the file image is left empty) instead of silently falling back to the embedded
// images. Whether the lines make a valid image is the run's first check.
void selectRunSource(ImageStore& store, const std::string& fileName);

// The header only, as "File version" does, for the overview.
void selectFileHeader(ImageStore& store, const std::string& fileName);

}  // namespace ardel
