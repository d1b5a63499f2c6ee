// Runs as the window shows them: clicks and notifications go to the run controller, which
// draws through the view operations below.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>

#include "frontend/FrontEndTiming.h"
#include "frontend/WindowEnd.h"
#include "qtui/NotificationPoster.h"
#include "qtui/uMain.h"
#include "qtui/uProtocol.h"

namespace ardel {

void TfrmMain::btnProgClick() { FController->updateClicked(); }

// The leave to refuse is the session manager's leave to interact (only then can the program
// cancel); asking for it runs the event loop until the manager answers. Agreeing needs no call:
// once this returns without cancel(), Qt ends the interaction and reports success itself. A
// refusal asks for the user's attention.
void TfrmMain::commitData(QSessionManager& manager) {
    if (answerSessionEnd(*FController, [&manager] { return manager.allowsInteraction(); }) == SessionEndAnswer::Agree)
        return;
    manager.cancel();
    QApplication::alert(this);
}

// The program quits while a run may be active only when the session ends after all (the session
// manager tells it to, or allowed no refusal); a window closed by the user quits with no worker
// left.
void TfrmMain::sessionEnds() { endWithSession(*FController, front_end_timing::kForcedEndWait); }

void TfrmMain::btnCancelClick() { FController->cancel(); }

bool TfrmMain::event(QEvent* e) {
    acquirePostedEvent(e);
    if (e->type() == NotificationEvent::kType) {
        if (auto* ne = dynamic_cast<NotificationEvent*>(e)) {
            WMUser(ne->notification);
            return true;
        }
    }
    return QMainWindow::event(e);
}

void TfrmMain::WMUser(const Notification& n) { FController->handle(n); }

// While the cancelled worker still closes its port the window stays, disabled and drawing.
void TfrmMain::closeEvent(QCloseEvent* e) {
    const CloseStep step = closeStep(*FController);
    e->setAccepted(step == CloseStep::Go);
    if (step == CloseStep::Refused) return;
    FSink->detach();
    if (step == CloseStep::Wait) {
        setEnabled(false);
        QTimer::singleShot(front_end_timing::kCloseRetry, this, &QWidget::close);
    } else if (FProtocol) {
        FProtocol->hide();
    }
}

void TfrmMain::setRunning(bool on) {
    const RunControls c = runControls(on);
    if (c.progressToZero) ProgressBar1->setValue(0);
    // The control that had the keys closes as the run starts; Qt would hand them on to the next
    // one, Cancel among them, so that a second Enter would cancel the run. The window keeps
    // them, where Enter does nothing; Tab reaches Cancel.
    if (on) Panel1->setFocus(Qt::OtherFocusReason);
    btnProg->setEnabled(c.updateEnabled);
    btnClose->setVisible(c.closeShown);
    btnCancel->setVisible(c.cancelShown);
    cbxPort->setEnabled(c.portBoxEnabled);
    btnFile->setEnabled(c.fileEnabled);
    menInfoFile->setEnabled(c.fileEnabled);
    if (c.busyCursor)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TfrmMain::clearLog() {
    if (FProtocol) FProtocol->Clear();
}

void TfrmMain::setProgress(int percent) { ProgressBar1->setValue(percent); }

int TfrmMain::progress() const { return ProgressBar1->value(); }

void TfrmMain::beep() { QApplication::beep(); }

bool TfrmMain::ask(const std::string& question) { return FServices.ask(question); }

void TfrmMain::startSingleShotTimer(std::chrono::milliseconds delay) { FSingleShot.start(delay); }

void TfrmMain::stopSingleShotTimer() { FSingleShot.stop(); }

std::string TfrmMain::portText() const { return cbxPort->currentText().toStdString(); }

bool TfrmMain::readInfoOnly() const { return chkReadInfoOnly->isChecked(); }

}  // namespace ardel
