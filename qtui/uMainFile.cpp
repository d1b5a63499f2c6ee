// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include <QDir>
#include <QFile>

#include "qtui/uMain.h"

namespace ardel {

namespace {
std::string localName(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

std::string shownName(const QString& fileName) { return QDir::toNativeSeparators(fileName).toStdString(); }
}  // namespace

QString TfrmMain::chooseFile() const { return QString::fromStdString(FServices.chooseFile(FServices.programFolder)); }

void TfrmMain::btnFileClick() {
    if (running()) return;
    const QString file = chooseFile();
    if (!file.isEmpty()) FController->fileChosen(localName(file), shownName(file));
}

void TfrmMain::menInfoFileClick() {
    if (running()) return;
    const QString file = chooseFile();
    if (!file.isEmpty() && FController->selectFileHeader(localName(file), shownName(file))) menInfoFirmwareClick();
}

}  // namespace ardel
