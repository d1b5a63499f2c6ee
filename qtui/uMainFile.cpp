// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include <QDir>
#include <QFile>

#include "frontend/FileActions.h"
#include "qtui/uMain.h"

namespace ardel {

namespace {
// Opened in the file system's encoding, shown with the system's separators.
ChosenFile namesOf(const std::string& chosen) {
    const QString file = QString::fromStdString(chosen);
    return {QFile::encodeName(file).toStdString(), QDir::toNativeSeparators(file).toStdString()};
}
}  // namespace

void TfrmMain::btnFileClick() { fileClicked(*FController, FServices, namesOf); }

void TfrmMain::menInfoFileClick() {
    if (fileVersionClicked(*FController, FServices, namesOf)) menInfoFirmwareClick();
}

}  // namespace ardel
