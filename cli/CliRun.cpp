/*
 * Drives one run controller on the calling thread until it is no longer active. Each pass forwards
 * a pending cancel once, handles at most one notification from the queue shared with the worker,
 * and then checks the restart timer; afterwards the result becomes the exit status.
 */
#include "CliRun.h"

#include "CancelSignals.h"
#include "ExitStatus.h"
#include "frontend/FrontEndTiming.h"

namespace ardel::cli {

namespace {

using namespace front_end_timing;

RunSetup setupFor(const RunSettings& s, WorkerFactory workerClass, std::shared_ptr<NotificationSink> sink) {
    RunSetup setup;
    setup.WorkerClass = std::move(workerClass);
    setup.sink = std::move(sink);
    setup.settings = s.startup;
    setup.policy.maxRestarts = s.maxRestarts;
    setup.policy.cancelIsFinal = true;  // a signal asks the whole program to stop
    setup.records = s.records;
    return setup;
}
}  // namespace

// FQueue is declared before FController, so it exists when setupFor receives it.
TCliRun::TCliRun(RunSettings settings, WorkerFactory workerClass, CliView& view)
    : FView(view), FController(FView, setupFor(settings, std::move(workerClass), FQueue)) {}

std::optional<std::string> TCliRun::setSource(const std::string& fileName) {
    return FController.prepareSource(fileName);
}

int TCliRun::run() {
    FController.startRun();
    while (FController.active()) {
        if (cancelSignalled() && !FCancelForwarded) {
            FCancelForwarded = true;
            FController.cancel();
        }
        // The wait must be bounded: a signal handler sets flags but puts nothing into the queue.
        if (const std::optional<Notification> n = FQueue->takeFor(FView.timerArmed() ? kCliSignalPoll : kCliWorkerWait))
            FController.handle(*n);
        if (FView.timerDue()) FController.timerElapsed();
    }
    FController.close();
    TCommThread::cancelAndWait(kCliExitWaitLimit);
    const int status = exitStatusFor(FController.result());
    FView.finished(FController.result(), status);
    return status;
}

}  // namespace ardel::cli
