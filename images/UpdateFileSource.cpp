/*
 * Fills the store's image 0 from a file. Both functions set SelectedImage to 0 last, so a read
 * that throws does not select the file image; selectRunSource then leaves -1.
 */
#include "images/UpdateFileSource.h"

#include <utility>

#include "images/UpdateFile.h"

namespace ardel {

void selectRunSource(ImageStore& store, const std::string& fileName) {
    store.SelectedImage = -1;
    if (fileName.empty()) return;
    store.ImageLines.clear();
    UpdateFileImage image = readUpdateFile(fileName);
    store.FileHeader = std::move(image.header);
    store.ImageLines = std::move(image.lines);
    store.SelectedImage = 0;
}

void selectFileHeader(ImageStore& store, const std::string& fileName) {
    readFileHeader(fileName, store.FileHeader);
    store.SelectedImage = 0;
}

}  // namespace ardel
