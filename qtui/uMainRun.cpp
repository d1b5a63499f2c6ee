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

#include "qtui/NotificationPoster.h"
#include "qtui/uMain.h"
#include "qtui/uProtocol.h"

namespace ardel {

namespace {
constexpr int kCloseRetryMs = 20;  // how often a close looks whether the cancelled worker has ended
}

void TfrmMain::btnProgClick() { FController->updateClicked(); }

// Ending the session would kill a running update half-way, leaving the logger without
// firmware: while a run is active the shut-down is refused, where the session manager lets
// the program interact (only then can it cancel), and the window asks for attention. When
// idle, or when the run ended while the manager was asked, the session may end.
void TfrmMain::commitData(QSessionManager& manager) {
    if (!running() || !manager.allowsInteraction()) return;
    if (!running()) {
        manager.release();
        return;
    }
    manager.cancel();
    QApplication::alert(this);
}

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

// After "Yes" the cancelled worker still closes its port: the window stays, disabled and
// drawing, until no worker runs, so that the program never ends under a running one.
void TfrmMain::closeEvent(QCloseEvent* e) {
    if (!FClosing) {
        if (!FController->closeQuery()) {
            e->ignore();
            return;
        }
        FClosing = true;
        FSink->detach();
    }
    if (!RunController::workersEnded()) {
        e->ignore();
        setEnabled(false);
        QTimer::singleShot(kCloseRetryMs, this, &QWidget::close);
        return;
    }
    if (FProtocol) FProtocol->hide();
    e->accept();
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
