// Program start-up: image store, application, worker class, windows, message loop.
#include <QApplication>

#include "app/Forms.h"
#include "images/uFWVersions.h"

int main(int argc, char** argv)
{
    // The image line list exists before anything else and lives until the end.
    ardel::imageStore();

    QApplication app(argc, argv);
    ardel::MainServices services = ardel::defaultServices(argc, argv);  // WorkerClass: ARDEL33
    ardel::Forms forms = ardel::createForms(std::move(services), std::make_unique<ardel::PortWatcher>());
    forms.frmMain->show();
    return app.exec();
}
