#include "CliRun.h"

#include <chrono>
#include <thread>

#include "CancelSignals.h"
#include "ExitStatus.h"
#include "LogLine.h"
#include "engine/uExceptions1V0.h"
#include "images/uFWVersions.h"

namespace ardel::cli {

TCliRun::TCliRun(RunSettings settings, WorkerFactory workerClass, std::FILE* log, ProgressDisplay& progress)
    : FSettings(std::move(settings)), FWorkerClass(std::move(workerClass)), FLog(log), FProgress(progress) {}

int TCliRun::run() {
    startWorker(0, false);
    for (;;)
        if (const std::optional<int> status = handle(FQueue->take())) return *status;
}

// A cancel signal is never dropped: unlike the window's button, it asks the whole program to stop.
void TCliRun::startWorker(int32_t cmd, bool cancelState) {
    printLine(startText(FSettings.port));
    FProgress.restart();
    CancelRequested = cancelState || cancelSignalled();
    WorkerContext ctx;
    ctx.sink = FQueue;
    ctx.options = FSettings.options;
    TCommThread::Start(FWorkerClass(std::move(ctx), cmd, FSettings.port));
}

std::optional<int> TCliRun::handle(const Notification& n) {
    NotificationContext ctx;
    ctx.portText = FSettings.port;
    ctx.selectedImage = imageStore().SelectedImage;
    const Reaction r = describe(n, ctx);
    switch (r.effect) {
        case Effect::IdleFirst:
            FProgress.finish();
            print(r);
            return kExitCompleted;
        case Effect::IdleAndBeepFirst:
            FProgress.finish();
            print(r);
            return exitStatusForOutcome(n.value);
        case Effect::ProgressAfter:
            print(r);
            FProgress.update(n.value);
            return std::nullopt;
        case Effect::RestartAfterWait: return restart(r, outcome::kNoAnswer);
        case Effect::RestartAfter: return restart(r, outcome::kEchoDiffers);
        case Effect::None: print(r); return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> TCliRun::restart(const Reaction& r, int outcomeWhenBounded) {
    const bool afterWait = r.effect == Effect::RestartAfterWait;
    if (!afterWait) FProgress.finish();  // outcome 44 passes through idle
    print(r);
    if (FSettings.maxRestarts && FRestarts >= *FSettings.maxRestarts) {
        FProgress.finish();
        return outcomeWhenBounded;
    }
    ++FRestarts;
    if (!afterWait) {
        startWorker(r.restartCommand, false);
        return std::nullopt;
    }
    // The cancel state of the failed run carries over to the new one.
    const bool remembered = CancelRequested;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRestartWaitMs));
    startWorker(r.restartCommand, remembered);
    return std::nullopt;
}

// The log channel's texts; a text the window only shows as a message is printed too.
void TCliRun::print(const Reaction& r) {
    bool logged = false;
    for (const ChannelText& t : r.texts)
        if (t.channel == Channel::Log) {
            printLine(t.text);
            logged = true;
        }
    if (logged) return;
    for (const ChannelText& t : r.texts)
        if (t.channel == Channel::Message) printLine(t.text);
}

void TCliRun::printLine(const std::string& text) {
    FProgress.clear();
    const std::string line = logLine(text) + "\n";
    std::fputs(line.c_str(), FLog);
    std::fflush(FLog);
    FProgress.redraw();
}

}  // namespace ardel::cli
