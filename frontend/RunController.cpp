#include "frontend/RunController.h"

#include <filesystem>

#include "engine/OutcomeTable.h"
#include "engine/uExceptions1V0.h"
#include "frontend/FormDesign.h"
#include "frontend/RunExitStatus.h"
#include "images/UpdateFileSource.h"
#include "images/uFWVersions.h"
#include "link/AdapterLatency.h"

namespace ardel {

namespace {
const std::string kClearsQuestion = "This update clears all measurements!\r\nDo you really continue ?";
const std::string kSaveQuestion = "Do you save your measurements ?\r\nDo you really continue without saving ?";
const std::string kCloseQuestion = "The update is not finished!\r\nDo you really close the program ?";
const std::string kIdleTitle = form_design::main_window::kFace.caption;  // the task bar shows the caption

std::string firstText(const Reaction& r) { return r.texts.empty() ? std::string() : r.texts.front().text; }

// The same reaction logged the box's text before it.
bool loggedBefore(const Reaction& r, const ChannelText& box) {
    for (const ChannelText& t : r.texts) {
        if (&t == &box) break;
        if (t.channel == Channel::Log && t.text == box.text) return true;
    }
    return false;
}

std::string fileErrorText(const std::string& shownName, const std::string& reason) {
    return "The update file \"" + shownName + "\" cannot be used:\n" + reason;
}
}  // namespace

RunController::RunController(RunView& view, RunSetup setup)
    : FView(view),
      FWorkerClass(std::move(setup.WorkerClass)),
      FSink(std::move(setup.sink)),
      FStore(setup.store ? *setup.store : imageStore()),
      FSettings(std::move(setup.settings)),
      FPolicy(setup.policy),
      FRecordsFile(setup.records.file) {
    if (!setup.records.file.empty()) FRecorder = std::make_unique<AttemptRecorder>(std::move(setup.records));
}

void RunController::showInitialState() {
    FView.setStatus(FSettings.ClearsMeasurements ? "F" : "");
    setIdle();
}

void RunController::updateClicked() {
    if (active()) return;
    std::string question;
    if (FSettings.ClearsMeasurements)
        question = kClearsQuestion;
    else if (FSettings.FileMode == 0)
        question = kSaveQuestion;
    if (!question.empty() && !FView.ask(question)) return;
    if (!prepareSource({}).has_value()) startRun();
}

// A file that cannot be used starts no run: the user is told why instead of getting a run of
// the embedded images on the previous port.
void RunController::fileChosen(const std::string& fileName, const std::string& shownName) {
    if (active()) return;
    if (const std::optional<std::string> error = prepareSource(fileName)) {
        FView.showInfo(fileErrorText(shownName, *error));
        return;
    }
    startRun();
}

// Closed during a run as well: the header goes to the image store the worker reads.
bool RunController::selectFileHeader(const std::string& fileName, const std::string& shownName) {
    std::error_code ec;
    // The name is UTF-8: on Windows a path made from a narrow string would read it in the ANSI code page.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    if (active() || !std::filesystem::is_regular_file(path, ec)) return false;
    try {
        ardel::selectFileHeader(FStore, fileName);
    } catch (const std::exception& e) {
        FView.showInfo(fileErrorText(shownName, e.what()));
        return false;
    }
    return true;
}

// The image store and the port name belong to the worker while it runs.
std::optional<std::string> RunController::prepareSource(const std::string& fileName) {
    if (active()) return std::string("an update is running");
    FView.clearLog();
    try {
        selectRunSource(FStore, fileName);
    } catch (const std::exception& e) {
        FStore.ImageLines.clear();
        FStore.SelectedImage = -1;
        return std::string(e.what());
    }
    FPort = FView.portText();
    FSourceFile = fileName;
    return std::nullopt;
}

void RunController::startRun() {
    if (active()) return;
    FRestarts = 0;
    FCancelGiven = false;
    FLatencyTold = false;
    // Taken for the whole attempt: a box ticked during a run must not turn a restart after a
    // failure into a run that only reads, whose outcome would hide the failure.
    FSettings.options.ReadInfoOnly = FView.readInfoOnly();
    if (FRecorder) FRecorder->attemptStarts(FPort, FSourceFile, FSettings.options.ReadInfoOnly);
    startWorker(0);
}

void RunController::startWorker(int32_t cmd) {
    const std::string text = startText(FView.portText());
    FView.addLog(text);
    FView.setStatus(text);
    if (FRestarts > 0) FView.restarting(FRestarts, FRestartCause);
    FView.setRunning(true);
    FRunning = true;
    CancelRequested = FCancelGiven;

    FIdentity.clear();
    FOpenError = std::make_shared<PortOpenError>();
    FLatencyTimer = std::make_shared<std::optional<int>>();
    WorkerContext ctx;
    ctx.sink = FSink;
    ctx.openError = FOpenError;
    ctx.latencyTimerMs = FLatencyTimer;
    if (FRecorder) ctx.facts = FRecorder->runStarts();
    ctx.store = &FStore;
    ctx.options = FSettings.options;
    FWorkerActive = true;
    // A refusal means another worker still runs; the view stays busy and its final
    // notification ends this run, so that the window never shows idle while one works.
    TCommThread::Start(FWorkerClass(std::move(ctx), cmd, FPort));
}

void RunController::setIdle() {
    FView.setRunning(false);
    FRunning = false;
    FView.setApplicationTitle(kIdleTitle);
}

void RunController::cancel() {
    CancelRequested = true;
    if (FPolicy.cancelIsFinal) FCancelGiven = true;
    if (FRestartPending) {
        FView.stopSingleShotTimer();
        restartNow();
    }
}

bool RunController::closeQuery() {
    if (active() && !FView.ask(kCloseQuestion)) return false;
    close();
    return true;
}

// A run the window is closed on is cancelled: its record says so.
void RunController::close() {
    if (active() && !FClosing) {
        FResult = {RunResult::Ending::Failed, outcome::kCancelled, findOutcome(outcome::kCancelled)->text};
        endAttempt();
    }
    FClosing = true;
    if (FRestartPending) {
        FView.stopSingleShotTimer();
        FRestartPending = false;
    }
    TCommThread::cancelAll();
    FRunning = false;
    FWorkerActive = false;
}

bool RunController::workersEnded() { return TCommThread::activeCount() == 0; }

void RunController::handle(const Notification& n) {
    if (FClosing || !FWorkerActive) return;
    if (endsRun(n)) FWorkerActive = false;
    if (FRecorder) FRecorder->read(n);
    if (FIdentity.read(n)) FView.identityRead(FIdentity.identity());
    tellLatencyTimer();
    NotificationContext ctx;
    ctx.portText = FView.portText();
    ctx.selectedImage = FStore.SelectedImage;
    ctx.imageHeader = [this](int i) { return FStore.getImageHeader(i); };
    const Reaction reaction = describe(n, ctx);

    applyBefore(reaction, n);
    const bool portFailed = n.code == note::kFailed && n.value == outcome::kPortNotReady;
    for (const ChannelText& t : reaction.texts) {
        output(t, reaction);
        if (portFailed && t.channel == Channel::Log) explainPortFailure();
    }
    applyAfter(reaction, n);
}

void RunController::applyBefore(const Reaction& reaction, const Notification& n) {
    switch (reaction.effect) {
        case Effect::IdleFirst:
            FView.setProgress(100);
            setIdle();
            FResult = {RunResult::Ending::Completed, 0, firstText(reaction)};
            endAttempt();
            break;
        case Effect::IdleAndBeepFirst:
            setIdle();
            FView.beep();
            FResult = {RunResult::Ending::Failed, n.value, firstText(reaction)};
            endAttempt();
            break;
        case Effect::RestartAfter:
            setIdle();
            FView.beep();
            break;
        default: break;
    }
}

void RunController::applyAfter(const Reaction& reaction, const Notification& n) {
    switch (reaction.effect) {
        case Effect::ProgressAfter:
            FView.setProgress(n.value);
            FView.setApplicationTitle(std::to_string(FView.progress()) + "%");
            break;
        case Effect::RestartAfterWait:
            if (takeRestart(outcome::kNoAnswer)) {
                restartAfterWait(reaction.restartCommand);
            } else {
                setIdle();  // no run follows
                gaveUp(outcome::kNoAnswer);
            }
            break;
        case Effect::RestartAfter:
            if (takeRestart(outcome::kEchoDiffers))
                startWorker(reaction.restartCommand);
            else
                gaveUp(outcome::kEchoDiffers);
            break;
        default: break;
    }
}

void RunController::output(const ChannelText& t, const Reaction& reaction) {
    switch (t.channel) {
        case Channel::Log:
            if (reaction.effect == Effect::ProgressAfter)
                FView.addProgressLog(t.text);
            else
                FView.addLog(t.text);
            break;
        case Channel::Status: FView.setStatus(t.text); break;
        case Channel::Message:
            if (loggedBefore(reaction, t))
                FView.showLoggedInfo(t.text);
            else
                FView.showInfo(t.text);
            break;
    }
}

void RunController::explainPortFailure() {
    if (FOpenError && FOpenError->reason != PortOpenFailure::None)
        FView.explainPortFailure(*FOpenError, portOpenAdvice(*FOpenError, FPort));
}

// Once per run the user started, before what the run posted first after its port opened: the
// worker filled the timer in before it posted anything.
void RunController::tellLatencyTimer() {
    if (FLatencyTold || !FLatencyTimer || !*FLatencyTimer) return;
    FLatencyTold = true;
    // As many answers as the update has lines: those of the update file (image 0) if there is
    // one, else of the embedded image (1).
    const int lines = FStore.getImageLastIndex(FStore.ImageLines.empty() ? 1 : 0) + 1;
    if (const auto hint = latencyTimerHint(FPort, **FLatencyTimer, static_cast<size_t>(lines))) FView.addLog(*hint);
}

// The restart bound is reached: the last line says so, the outcome is the one that ended it.
void RunController::gaveUp(int outcomeCode) {
    const std::string text = gaveUpText(FRestarts, outcomeCode);
    FResult = {RunResult::Ending::RestartsExhausted, outcomeCode, text};
    endAttempt();
    FView.addLog(text);
    FView.setStatus(text);
}

// Counts one more restart after `outcomeCode`; false at the bound.
bool RunController::takeRestart(int outcomeCode) {
    if (FPolicy.maxRestarts && FRestarts >= *FPolicy.maxRestarts) return false;
    ++FRestarts;
    FRestartCause = outcomeCode;
    return true;
}

// The view stays in its running state during the wait, so Cancel stays offered; a cancel
// given before or during the wait carries over to the new run.
void RunController::restartAfterWait(int32_t cmd) {
    FRestartCommand = cmd;
    FRestartCancel = CancelRequested;
    FRestartPending = true;
    FView.startSingleShotTimer(timing::kRestartWait);
}

void RunController::timerElapsed() {
    if (FRestartPending && !FClosing) restartNow();
}

void RunController::restartNow() {
    FRestartPending = false;
    const bool cancel = FRestartCancel || CancelRequested;
    startWorker(FRestartCommand);
    CancelRequested = cancel;
}

// The attempt's record is on the disk before its outcome is shown; one that cannot be written
// changes nothing of the run.
void RunController::endAttempt() {
    if (!FRecorder) return;
    const RecordOutcome outcome{FResult.outcome, FResult.text, exitStatusFor(FResult)};
    if (const std::optional<std::string> reason = FRecorder->attemptEnds(outcome, FRestarts, FStore))
        FView.recordNotWritten(*reason);
}

}  // namespace ardel
