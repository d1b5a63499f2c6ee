// Linked with the program's own start-up (qtui/uInitForms.cpp) into ardel-bench-window, so that
// bench/run can time the real start-up path without a switch in the product:
//   ARDEL_EXIT_AT_IDLE=1    print "idle" at the first idle moment and quit;
//   ARDEL_UPDATE_AT_IDLE=1  press "Update" at the first idle moment (port from the port: item),
//                           answer the confirmation, print "ended: TEXT" when the information
//                           box shows the outcome, close it and quit (status 0 on success).
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "qtui/uMain.h"
#include "qtui/uMessage.h"

namespace {

constexpr const char* kSuccessMark = "succesfully completed";

// Posted while the application is constructed, so it runs first in the loop; posting again puts
// it behind the window's own idle handler, which show() posted before the loop started.
void atFirstIdle(std::function<void()> f) {
    QTimer::singleShot(0, qApp, [f] { QTimer::singleShot(0, qApp, f); });
}

ardel::TfrmMain* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ardel::TfrmMain*>(w)) return m;
    return nullptr;
}

void say(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Answers the confirmation; ends the program once the information box reports the outcome.
void handleModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    } else if (auto* info = qobject_cast<ardel::TfrmMessage*>(modal)) {
        const QString text = info->text().trimmed();
        say("ended: " + text);
        info->Button1->click();
        const int status = text.contains(kSuccessMark) ? 0 : 1;
        QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
    }
}

// Calls handleModal once a modal window is shown, and only then: a polling timer would wake the
// window's thread all through a paced run and be counted as the window's own CPU time.
class ModalWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isModal())
            QTimer::singleShot(0, qApp, handleModal);  // once its event loop runs
        return false;
    }
};

void startUpdate() {
    ardel::TfrmMain* main = mainWindow();
    if (!main) {
        say("ended: no main window");
        QCoreApplication::exit(1);
        return;
    }
    qApp->installEventFilter(new ModalWatch(qApp));
    main->btnProg->click();  // returns at once, or after the confirmation was answered
}

void installHooks() {
    if (qEnvironmentVariableIsSet("ARDEL_EXIT_AT_IDLE")) {
        atFirstIdle([] {
            say("idle");
            QCoreApplication::quit();
        });
    } else if (qEnvironmentVariableIsSet("ARDEL_UPDATE_AT_IDLE")) {
        atFirstIdle(startUpdate);
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installHooks)
