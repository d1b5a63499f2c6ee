// Image store: index 0 is the update-file image, 1..imageCount() the embedded ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "TBl3FileHeader.h"

namespace ardel {

class ImageStore {
public:
    TBl3FileHeader getImageHeader(int i) const;
    int getImageLastIndex(int i) const;
    // Line j of image SelectedImage.
    std::string_view getImageLine(int j) const;
    static int imageCount();

    // The file image. Written only while no run is active.
    TBl3FileHeader FileHeader;
    std::vector<std::string> ImageLines;

    // -1 none, 0 the file image, 1.. an embedded image. Written by the window and the worker.
    std::atomic<int32_t> SelectedImage{-1};
};

// The process-wide store.
ImageStore& imageStore();

}  // namespace ardel
