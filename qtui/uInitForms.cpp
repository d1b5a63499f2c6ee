// Program start-up: image store, application, worker class, windows, message loop.
#include <QApplication>

#include "qtui/AppIcon.h"
#include "qtui/DefaultServices.h"
#include "qtui/Forms.h"
#include "qtui/WindowSwitches.h"
#include "images/uFWVersions.h"

int main(int argc, char** argv) {
    // The image line list exists before anything else and lives until the end.
    ardel::imageStore();
    // --help and --version answer without a window, and without a display.
    if (const auto status = ardel::answerWindowSwitches({argv + 1, argv + argc}, stdout)) return *status;

    QApplication app(argc, argv);  // takes its own options (-platform, -style, ...) out of argv
    if (const auto status = ardel::refuseUnknownOptions({argv + 1, argv + argc}, stderr)) return *status;
    QApplication::setWindowIcon(ardel::applicationIcon());
    QGuiApplication::setDesktopFileName("ardel33-update");              // the desktop entry, for its icon and name
    ardel::MainServices services = ardel::defaultServices(argc, argv);  // WorkerClass: ARDEL33
    ardel::Forms forms = ardel::createForms(std::move(services), std::make_unique<ardel::PortWatcher>());
    forms.frmMain->show();
    return app.exec();
}
