// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include "winui/OpenDialog.h"
#include "winui/WideText.h"
#include "winui/uMain.h"

namespace ardel::win {

void TfrmMain::btnFileClick() {
    if (FController->active()) return;
    const std::wstring file = chooseUpdateFile(FHandle, FOpenDialogDir);
    if (!file.empty()) FController->fileChosen(fromWide(file), fromWide(file));
}

void TfrmMain::menInfoFileClick() {
    if (FController->active()) return;
    const std::wstring file = chooseUpdateFile(FHandle, FOpenDialogDir);
    if (!file.empty() && FController->selectFileHeader(fromWide(file), fromWide(file))) menInfoFirmwareClick();
}

}  // namespace ardel::win
