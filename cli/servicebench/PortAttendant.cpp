#include "cli/servicebench/PortAttendant.h"

#include <algorithm>
#include <stdexcept>

#include "frontend/FrontEndTiming.h"

namespace ardel::cli::bench {

namespace {

using Clock = std::chrono::steady_clock;

bool worthRetrying(PortOpenFailure reason) {
    return reason == PortOpenFailure::PermissionDenied || reason == PortOpenFailure::InUse;
}

}  // namespace

AttendantTiming benchTiming() {
    using namespace front_end_timing;
    return {kBenchProbeEvery, kBenchLoggerGoneAfter, kBenchOpenPatience, kBenchFirstOpenRetry, kBenchLongestOpenRetry};
}

PortAttendant::PortAttendant(std::string port, std::unique_ptr<LoggerLine> line, RunStarter starter, JobSlots& slots,
                             BenchQueue& queue, AttendantTiming timing)
    : FPort(std::move(port)),
      FLine(std::move(line)),
      FStarter(std::move(starter)),
      FSlots(slots),
      FQueue(queue),
      FTiming(timing),
      FThread([this] { run(); }) {}

PortAttendant::~PortAttendant() {
    stopTaking();
    FThread.join();
}

void PortAttendant::unplugged() {
    std::lock_guard lock(FMutex);
    FUnplugged = true;
    FWoken.notify_all();
}

void PortAttendant::stopTaking() {
    std::lock_guard lock(FMutex);
    FStopTaking = true;
    FWoken.notify_all();
}

void PortAttendant::cancelRun() {
    std::lock_guard lock(FMutex);
    FCancel = true;
    if (FRun) FRun->cancel();
}

void PortAttendant::wake() {
    std::lock_guard lock(FMutex);
    FWake = true;
    FWoken.notify_all();
}

bool PortAttendant::updating() {
    std::lock_guard lock(FMutex);
    return FUpdating;
}

bool PortAttendant::beginUpdate() {
    std::lock_guard lock(FMutex);
    if (FUnplugged || FStopTaking) return false;
    FUpdating = true;
    return true;
}

void PortAttendant::endUpdate() {
    std::lock_guard lock(FMutex);
    FUpdating = false;
}

bool PortAttendant::ending() {
    std::lock_guard lock(FMutex);
    return FUnplugged || FStopTaking;
}

bool PortAttendant::pause(std::chrono::milliseconds d) {
    std::unique_lock lock(FMutex);
    FWoken.wait_for(lock, d, [this] { return FUnplugged || FStopTaking || FWake; });
    FWake = false;
    return !(FUnplugged || FStopTaking);
}

void PortAttendant::run() {
    if (openPatiently(true) == PortOpenFailure::None) {
        FQueue.push(PortOpened{FPort});
        watchLogger();
        FLine->close();
    }
    FQueue.push(AttendantEnded{FPort});
}

// Refusals that a fresh port gives for a moment are tried again with growing pauses. A port that
// is gone when it is opened again (after a run, or after it failed) is not reported: reopen()
// waits for it. Other refusals are reported once the patience is spent.
PortOpenFailure PortAttendant::openPatiently(bool fresh) {
    const auto giveUpAt = Clock::now() + FTiming.openPatience;
    auto retry = FTiming.firstOpenRetry;
    for (;;) {
        const PortOpenError error = FLine->open();
        if (error.reason == PortOpenFailure::None) return error.reason;
        const auto now = Clock::now();
        if (!worthRetrying(error.reason) || now + retry > giveUpAt) {
            if (!ending() && (fresh || error.reason != PortOpenFailure::NoSuchPort))
                FQueue.push(PortNotOpened{FPort, error.systemText, portOpenAdvice(error, FPort)});
            return error.reason;
        }
        if (!pause(retry)) return error.reason;
        retry = std::min(retry * 2, FTiming.longestOpenRetry);
    }
}

// A port that has gone is mostly unplugged, and its removal is on its way. But an entry of a
// watched folder stays when the adapter it links to is pulled (nothing removes the link): the
// port is tried again every probe until it is back, or the entry goes. `vanished`: it was gone,
// and whoever was on its cable with it.
bool PortAttendant::reopen(bool& vanished) {
    vanished = false;
    for (;;) {
        const PortOpenFailure failure = openPatiently(false);
        if (failure == PortOpenFailure::None) return true;
        if (failure != PortOpenFailure::NoSuchPort) return false;
        vanished = true;
        if (!pause(FTiming.probeEvery)) return false;
    }
}

// The port is open while no update runs. `leftAlone`: the logger on the cable has had its run.
void PortAttendant::watchLogger() {
    bool leftAlone = false;
    bool afterRun = false;
    bool toldFound = false;
    auto lastAnswer = Clock::now();
    // The port went (the adapter pulled, or its far end closed): the logger on it went too.
    const auto forgetLogger = [&] {
        if (leftAlone || toldFound) FQueue.push(LoggerLeft{FPort});
        leftAlone = afterRun = toldFound = false;
    };
    bool vanished = false;
    while (!ending()) {
        const ProbeResult probe = FLine->probe();
        if (probe.portGone) {
            FLine->close();
            forgetLogger();
            if (!pause(FTiming.probeEvery) || !reopen(vanished)) return;
            continue;
        }
        const auto now = Clock::now();
        if (probe.answer) {
            lastAnswer = now;
            if (afterRun) FQueue.push(LoggerAfterRun{FPort, *probe.answer});
            afterRun = false;
        }
        if (leftAlone) {
            if (!probe.answer && now - lastAnswer >= FTiming.loggerGoneAfter) {
                leftAlone = false;
                FQueue.push(LoggerLeft{FPort});
            }
        } else if (probe.answer) {
            if (startWhenPlaceFree(*probe.answer, toldFound)) {
                leftAlone = afterRun = true;
                toldFound = false;
                lastAnswer = Clock::now();
                if (ending() || !reopen(vanished)) return;
                if (vanished) forgetLogger();
                continue;  // asked again at once: what the logger runs now
            }
        } else if (toldFound) {
            toldFound = false;  // it went before a place was free
            FQueue.push(LoggerLeft{FPort});
        }
        if (!pause(FTiming.probeEvery)) return;
    }
}

// True when the logger's update ran.
bool PortAttendant::startWhenPlaceFree(const ProbeAnswer& answer, bool& told) {
    if (!told) FQueue.push(LoggerFound{FPort, answer});
    told = true;
    if (!FSlots.tryTake()) return false;
    if (!beginUpdate()) {
        FSlots.give();
        return false;
    }
    FLine->close();  // the update opens the port itself
    runUpdate();
    return true;
}

void PortAttendant::runUpdate() {
    FQueue.push(RunStarted{FPort});
    std::unique_ptr<RunningUpdate> update;
    try {
        update = FStarter(FPort);
    } catch (const std::exception& e) {
        FQueue.push(RunOutput{FPort, std::string("the update could not be started: ") + e.what(), nullptr});
        ended(-1);
        return;
    }
    {
        std::lock_guard lock(FMutex);
        FRun = update.get();
        if (FCancel) FRun->cancel();
    }
    std::string line;
    while (update->readLine(line)) {
        nlohmann::ordered_json event = nlohmann::ordered_json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object()) event = nullptr;
        FQueue.push(RunOutput{FPort, line, std::move(event)});
    }
    const int status = update->wait();
    {
        std::lock_guard lock(FMutex);
        FRun = nullptr;
    }
    ended(status);
}

// The place is free and the update no longer counts before the bench hears of its end, so that a
// bench that waits for its updates to end sees none left when it handles this one.
void PortAttendant::ended(int exitStatus) {
    FSlots.give();
    endUpdate();
    FQueue.push(RunEnded{FPort, exitStatus});
}

}  // namespace ardel::cli::bench
