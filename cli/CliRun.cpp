#include "CliRun.h"

#include <chrono>

#include "CancelSignals.h"
#include "ExitStatus.h"

namespace ardel::cli {

namespace {
// A cancel signal cannot wake the loop. During a run the worker sees the signal's request
// itself and its last notification wakes the loop, so the loop sleeps; only the wait before a
// restart has no worker, and there the loop looks every 10 ms, well inside the 100 ms in which
// a cancel then ends the program. Waking every 10 ms throughout a paced update cost 52 000
// context switches.
constexpr auto kSignalPoll = std::chrono::milliseconds(10);
constexpr auto kWorkerWait = std::chrono::minutes(1);  // a bound, not a poll
// A worker still running at exit gets this long to see the cancel and close its port.
constexpr auto kExitWaitLimit = std::chrono::milliseconds(3000);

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

TCliRun::TCliRun(RunSettings settings, WorkerFactory workerClass, CliView& view)
    : FView(view), FController(FView, setupFor(settings, std::move(workerClass), FQueue)) {}

std::optional<std::string> TCliRun::prepareSource(const std::string& fileName) {
    return FController.prepareSource(fileName);
}

int TCliRun::run() {
    FController.startRun();
    while (FController.active()) {
        if (cancelSignalled() && !FCancelForwarded) {
            FCancelForwarded = true;
            FController.cancel();
        }
        if (const std::optional<Notification> n = FQueue->takeFor(FView.timerArmed() ? kSignalPoll : kWorkerWait))
            FController.handle(*n);
        if (FView.timerDue()) FController.timerElapsed();
    }
    FController.close();
    TCommThread::cancelAndWait(kExitWaitLimit);
    const int status = exitStatusFor(FController.result());
    FView.finished(FController.result(), status);
    return status;
}

}  // namespace ardel::cli
