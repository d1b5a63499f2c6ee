/*
 * Lets the user choose a file and hands its name and the name to show to the controller. Both
 * entry points return before opening the dialog while the controller is active, and leave the
 * controller untouched when the dialog is cancelled.
 */
#include "frontend/FileActions.h"

#include <optional>

#include "frontend/MainServices.h"

namespace ardel {

namespace {
// The open dialog, started in the program's folder; nothing when cancelled.
std::optional<ChosenFile> chooseFile(const MainServices& services, const FileNaming& naming) {
    const std::string chosen = services.chooseFile(services.programFolder);
    if (chosen.empty()) return std::nullopt;
    // Without a naming function the chosen path is also the name shown.
    return naming ? naming(chosen) : ChosenFile{chosen, chosen};
}
}  // namespace

void fileClicked(RunController& controller, const MainServices& services, const FileNaming& naming) {
    if (controller.active()) return;
    if (const auto file = chooseFile(services, naming)) controller.fileChosen(file->fileName, file->shownName);
}

bool fileVersionClicked(RunController& controller, const MainServices& services, const FileNaming& naming) {
    if (controller.active()) return false;
    const auto file = chooseFile(services, naming);
    // False covers both a cancelled dialog and a header the controller did not select.
    return file && controller.selectFileHeader(file->fileName, file->shownName);
}

}  // namespace ardel
