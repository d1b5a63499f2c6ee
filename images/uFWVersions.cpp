/*
 * Serves a file image and an embedded image by index. Headers and last indexes take the image
 * number as an argument, but getImageLine follows SelectedImage, which must be set before lines
 * are fetched. Unknown image numbers give neutral values instead of errors.
 */
#include "images/uFWVersions.h"

#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"

namespace ardel {

namespace {

constexpr int kFileImage = 0;
constexpr int kEmbeddedImage = 1;

TBl3FileHeader unknownHeader() {
    TBl3FileHeader h;
    h.ardel_class = kUnknownId;
    h.ardel_platform = kUnknownId;
    h.ardel_print = kUnknownId;
    return h;
}

}  // namespace

TBl3FileHeader ImageStore::getImageHeader(int i) const {
    if (i == kFileImage) return FileHeader;
    if (i == kEmbeddedImage) return EmbeddedHeader;
    return unknownHeader();
}

int ImageStore::getImageLastIndex(int i) const {
    // An image without lines gives -1, so counting from 0 up to the last index visits nothing.
    if (i == kFileImage) return static_cast<int>(ImageLines.size()) - 1;
    if (i == kEmbeddedImage) return static_cast<int>(EmbeddedLineCount) - 1;
    return 0;
}

std::string_view ImageStore::getImageLine(int j) const {
    // Out-of-range indexes give an empty line rather than undefined behaviour.
    if (j < 0) return {};
    const auto index = static_cast<std::size_t>(j);
    switch (SelectedImage.load()) {
        case kFileImage: return index < ImageLines.size() ? std::string_view(ImageLines[index]) : std::string_view();
        case kEmbeddedImage: return index < EmbeddedLineCount ? EmbeddedLines[index] : std::string_view();
        default: return {};
    }
}

int ImageStore::imageCount() { return 1; }

ImageStore& imageStore() {
    // Built on the first call; C++ makes this initialisation thread-safe.
    static ImageStore store;
    return store;
}

}  // namespace ardel
