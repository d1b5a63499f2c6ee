// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include "winui/uMain.h"

namespace ardel::win {

std::string TfrmMain::chooseFile() const { return FServices.chooseFile(FServices.programFolder); }

void TfrmMain::btnFileClick() {
    if (FController->active()) return;
    const std::string file = chooseFile();
    if (!file.empty()) FController->fileChosen(file, file);
}

void TfrmMain::menInfoFileClick() {
    if (FController->active()) return;
    const std::string file = chooseFile();
    if (!file.empty() && FController->selectFileHeader(file, file)) menInfoFirmwareClick();
}

}  // namespace ardel::win
