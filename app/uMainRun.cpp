// Runs: starting, cancelling, closing, and the worker's notifications.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "app/NotificationPoster.h"
#include "app/uMain.h"
#include "images/uFWVersions.h"
#include "ui/uProtocol.h"

namespace ardel {

namespace {
const QString kClearsQuestion = "This update clears all measurements!\r\nDo you really continue ?";
const QString kSaveQuestion = "Do you save your measurements ?\r\nDo you really continue without saving ?";
const QString kCloseQuestion = "The update is not finished!\r\nDo you really close the program ?";
const QString kIdleTitle = "ARDEL33 Firmware Update";
// Long enough for any exchange in progress and any sliced sleep of the worker to end.
constexpr auto kCloseWaitLimit = std::chrono::milliseconds(10000);
}  // namespace

// Clearing FCommThread is what makes running() false, so the buttons' handlers accept a new run
// from here on.
void TfrmMain::setIdle()
{
    btnProg->setEnabled(true);
    btnClose->show();
    btnCancel->hide();
    cbxPort->setEnabled(true);
    btnFile->setEnabled(true);
    menInfoFile->setEnabled(true);
    unsetCursor();
    FCommThread = nullptr;
    setApplicationTitle(kIdleTitle);
}

// "File" and "File version" are closed too: they write the image store the worker reads.
void TfrmMain::setRunning()
{
    ProgressBar1->setValue(0);
    btnProg->setEnabled(false);
    btnClose->hide();
    btnCancel->show();
    cbxPort->setEnabled(false);
    btnFile->setEnabled(false);
    menInfoFile->setEnabled(false);
    setCursor(Qt::WaitCursor);
}

// The flag is cleared before the worker starts, so a cancel left from the last run cannot stop
// this one. A caller that wants a cancel to carry over must set it again afterwards, as
// restartNow() does.
void TfrmMain::startWorker(int32_t cmd)
{
    const QString text = QString::fromStdString(startText(cbxPort->currentText().toStdString()));
    addLog(text);
    setStatus(text);
    FSettings.options.ReadInfoOnly = chkReadInfoOnly->isChecked();
    setRunning();
    CancelRequested = false;

    WorkerContext ctx;
    ctx.sink = FSink;
    ctx.store = &FStore;
    ctx.options = FSettings.options;
    std::unique_ptr<TCommThread> worker = FServices.WorkerClass(std::move(ctx), cmd, FPort);
    // Taken before the move, which leaves the local pointer null.
    FCommThread = worker.get();
    TCommThread::Start(std::move(worker));
}

void TfrmMain::btnProgClick()
{
    if (running())
        return;
    // The warning about clearing wins over the one about saving; with neither condition met the
    // run starts unasked.
    QString question;
    if (FSettings.ClearsMeasurements)
        question = kClearsQuestion;
    else if (FSettings.FileMode == 0)
        question = kSaveQuestion;
    if (!question.isEmpty() && !FServices.ask(question))
        return;
    if (prepareSource({}))
        startWorker(0);
}

void TfrmMain::btnCancelClick()
{
    CancelRequested = true;
}

// An empty name means no file: the selection is reset and nothing is loaded. FPort is taken last,
// so a file that fails to load leaves the previous port in place and the callers start no worker.
bool TfrmMain::prepareSource(const QString& fileName)
{
    if (FProtocol)
        FProtocol->Clear();
    FStore.SelectedImage = -1;
    if (!fileName.isEmpty() && !loadFileImage(fileName))
        return false;
    FPort = cbxPort->currentText().toStdString();
    return true;
}

bool TfrmMain::event(QEvent* e)
{
    // Pairs with the release made before posting, so it has to precede the first read of the
    // event. It runs for every event, since the type is not yet known.
    acquirePostedEvent(e);
    if (e->type() == NotificationEvent::kType) {
        if (auto* ne = dynamic_cast<NotificationEvent*>(e)) {
            // Events queued before detach() can still arrive while the window closes; they are
            // consumed without effect.
            if (!FClosing)
                WMUser(ne->notification);
            return true;
        }
    }
    return QMainWindow::event(e);
}

// describe() turns the notification into texts and one effect. The effect is split around the
// texts: what must be visible first is done in applyBefore(), and a new run starts only after the
// old one's texts are out.
void TfrmMain::WMUser(const Notification& n)
{
    NotificationContext ctx;
    ctx.portText = cbxPort->currentText().toStdString();
    ctx.selectedImage = FStore.SelectedImage;
    ctx.imageHeader = [this](int i) { return FStore.getImageHeader(i); };
    const Reaction reaction = describe(n, ctx);

    applyBefore(reaction.effect);
    for (const ChannelText& t : reaction.texts)
        output(t);
    applyAfter(reaction, n);
}

void TfrmMain::applyBefore(Effect effect)
{
    switch (effect) {
    case Effect::IdleFirst:
        ProgressBar1->setValue(100);
        setIdle();
        break;
    case Effect::IdleAndBeepFirst:
    // First half of a restart: the old run ends here and applyAfter() starts the next.
    // RestartAfterWait is left out on purpose, so running() stays true during its wait.
    case Effect::RestartAfter:
        setIdle();
        QApplication::beep();
        break;
    default:
        break;
    }
}

void TfrmMain::applyAfter(const Reaction& reaction, const Notification& n)
{
    switch (reaction.effect) {
    case Effect::ProgressAfter:
        ProgressBar1->setValue(n.value);
        // QProgressBar ignores a value outside its range, so the title reads back what the bar
        // shows instead of using n.value.
        setApplicationTitle(QString("%1%").arg(ProgressBar1->value()));
        break;
    case Effect::RestartAfterWait:
        restartAfterWait(reaction.restartCommand);
        break;
    case Effect::RestartAfter:
        startWorker(reaction.restartCommand);
        break;
    default:
        break;
    }
}

void TfrmMain::output(const ChannelText& t)
{
    const QString text = QString::fromStdString(t.text);
    switch (t.channel) {
    case Channel::Log:
        addLog(text);
        break;
    case Channel::Status:
        setStatus(text);
        break;
    case Channel::Message:
        showInfo(text);
        break;
    }
}

// The window stays in its running state during the wait, so Cancel stays offered; a cancel
// given before or during the wait carries over to the new run.
void TfrmMain::restartAfterWait(int32_t cmd)
{
    FRestartCommand = cmd;
    FRestartCancel = CancelRequested;
    FRestartTimer.start();
}

void TfrmMain::restartNow()
{
    // Both flags are read before startWorker() sets CancelRequested to false. With Cancel pressed
    // during the wait, false || true gives true, which is put back once the new worker has
    // started.
    const bool cancel = FRestartCancel || CancelRequested;
    startWorker(FRestartCommand);
    CancelRequested = cancel;
}

// The order matters: FClosing mutes events already queued and detach() stops new ones before the
// wait blocks this thread. A pending restart also counts as running, so its timer is stopped
// first; otherwise it could start a new worker later. Declining the question leaves the run
// untouched.
void TfrmMain::closeEvent(QCloseEvent* e)
{
    if (running() && !FServices.ask(kCloseQuestion)) {
        e->ignore();
        return;
    }
    FClosing = true;
    FSink->detach();
    if (running()) {
        FRestartTimer.stop();
        CancelRequested = true;
        TCommThread::cancelAndWait(kCloseWaitLimit);
    }
    if (FProtocol)
        FProtocol->hide();
    e->accept();
}

}  // namespace ardel
