/*
 * Fills a MainServices with the real implementations: functions that open Qt dialogs, a port
 * lister, the worker factory and the image store. The dialogs look up the active window when they
 * are called, not when the struct is filled. Paths and texts pass through the services as
 * std::string and are converted to and from QString here.
 */
#include "qtui/DefaultServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "frontend/FormDesign.h"
#include "frontend/uWinTools1V4.h"
#include "engine/uARDEL33cCommThread.h"
#include "images/uFWVersions.h"
#include "link/uPortList.h"

namespace ardel {

namespace {

// Title and buttons are fixed, whatever the desktop's language.
bool askConfirm(const std::string& question) {
    using namespace form_design::confirmation;
    QString shown = QString::fromStdString(question);
    // A question may carry Windows line ends; the box needs only the newline.
    shown.replace("\r\n", "\n");
    QMessageBox box(QMessageBox::Question, kCaption, shown, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Replacing the text leaves the button's identity alone, so exec() still reports Yes or No.
    box.button(QMessageBox::Yes)->setText(kYesText);
    box.button(QMessageBox::No)->setText(kNoText);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box without pressing Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

// No file-type filter; a typed name of a file that does not exist is accepted as well.
std::string chooseUpdateFile(const std::string& initialDir) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), QString::fromStdString(initialDir));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty string tells the caller that nothing was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

// Asks before replacing a file; "(*)" lets a name without ".csv" stand.
std::string chooseCsvFile(const std::string& suggestedName) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), QString::fromStdString(suggestedName),
                       "CSV files (*.csv);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added to a typed name that has no suffix: "log" comes back as "log.csv", while "log.txt"
    // stays as typed.
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

std::vector<std::string> presentPorts() {
    std::vector<std::string> list;
    listComPorts(list);
    return list;
}

}  // namespace

MainServices defaultServices(int argc, char** argv) {
    MainServices s;
    s.WorkerClass = &TARDEL33cCommThread::create;
    // Starts at 1 because argv[0] is the program path. QApplication has already taken its own
    // options out when main calls this.
    for (int i = 1; i < argc; ++i) s.arguments.emplace_back(argv[i]);
    // Needs the application object, which main creates beforehand.
    s.programFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();
    s.internMode = &isInternMode;
    s.listPorts = &presentPorts;
    s.ask = &askConfirm;
    s.chooseFile = &chooseUpdateFile;
    s.chooseSaveFile = &chooseCsvFile;
    s.applicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    s.store = &imageStore();
    return s;
}

}  // namespace ardel
