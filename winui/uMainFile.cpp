// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include "frontend/FileActions.h"
#include "winui/uMain.h"

namespace ardel::win {

void TfrmMain::btnFileClick() { fileClicked(*FController, FServices); }

void TfrmMain::menInfoFileClick() {
    if (fileVersionClicked(*FController, FServices)) menInfoFirmwareClick();
}

}  // namespace ardel::win
