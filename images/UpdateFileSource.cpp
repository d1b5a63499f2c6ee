#include "images/UpdateFileSource.h"

#include "images/UpdateFile.h"

namespace ardel {

void prepareSource(ImageStore& store, const std::string& fileName) {
    store.SelectedImage = -1;
    if (fileName.empty()) return;
    store.ImageLines.clear();
    readFileHeader(fileName, store.FileHeader);
    store.ImageLines = loadImageLines(fileName);
    store.SelectedImage = 0;
}

void selectFileHeader(ImageStore& store, const std::string& fileName) {
    readFileHeader(fileName, store.FileHeader);
    store.SelectedImage = 0;
}

}  // namespace ardel
