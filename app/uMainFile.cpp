// Update from a file: "File" installs one, Info -> "File version" shows its header.
#include <QDir>
#include <QFileInfo>

#include "app/uMain.h"
#include "images/UpdateFileSource.h"
#include "images/uFWVersions.h"

namespace ardel {

namespace {
const QString kFileError = "The update file \"%1\" cannot be used:\n%2";

std::string localName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}
}  // namespace

void TfrmMain::btnFileClick()
{
    if (running())
        return;
    const QString file = FServices.chooseFile(FOpenDialogDir);
    if (file.isEmpty())
        return;
    if (prepareSource(file))
        startWorker(0);
}

// A file whose header or lines cannot be read starts no run: the user is told why instead
// of getting a run of the embedded images on the previous port.
bool TfrmMain::loadFileImage(const QString& fileName)
{
    try {
        ardel::prepareSource(FStore, localName(fileName));
    } catch (const std::exception& e) {
        FStore.ImageLines.clear();
        FStore.SelectedImage = -1;
        reportFileError(fileName, e.what());
        return false;
    }
    return true;
}

void TfrmMain::menInfoFileClick()
{
    if (running())
        return;
    const QString file = FServices.chooseFile(FOpenDialogDir);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    try {
        selectFileHeader(FStore, localName(file));
    } catch (const std::exception& e) {
        reportFileError(file, e.what());
        return;
    }
    menInfoFirmwareClick();
}

void TfrmMain::reportFileError(const QString& fileName, const std::string& reason)
{
    showInfo(kFileError.arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(reason)));
}

}  // namespace ardel
