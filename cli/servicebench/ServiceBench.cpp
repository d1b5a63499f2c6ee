/*
 * Runs the bench as one event loop: port changes, attendants and stop signals push events into
 * FQueue, and run() takes them one at a time. handle() brings the table up to date, then acts on
 * the attendants, then passes the event to the output. The maps of ports and attendants are used
 * only on the thread in run(), so they need no lock. After a stop the loop goes on until no update
 * is running.
 */
#include "cli/servicebench/ServiceBench.h"

#include <cstdio>
#include <stdexcept>

#include "cli/ExitStatus.h"
#include "cli/servicebench/BrlttyHint.h"
#include "cli/servicebench/RunProcess.h"
#include "cli/servicebench/SerialLoggerLine.h"
#include "cli/servicebench/StopSignals.h"
#include "frontend/FrontEndTiming.h"
#include "link/PortArrivals.h"

namespace ardel::cli::bench {

namespace {
using Clock = std::chrono::steady_clock;
}

ServiceBench::ServiceBench(BenchSetup setup, BenchOutput& output)
    : FSetup(std::move(setup)), FOutput(output), FSlots(FSetup.jobs) {}

// Called on an attendant's thread, so it reads nothing but FSetup, which is const.
std::unique_ptr<RunningUpdate> ServiceBench::startUpdate(const std::string& port) const {
    std::vector<std::string> arguments = {"--port", port, "--json", "--control-stdin"};
    arguments.insert(arguments.end(), FSetup.runArguments.begin(), FSetup.runArguments.end());
    return std::make_unique<RunProcess>(FSetup.program, arguments);
}

// Only for a port without an attendant: the new one's thread starts at once and would compete with
// the old one for the port.
void ServiceBench::attend(const std::string& port) {
    FAttendants[port] = std::make_unique<PortAttendant>(
        port, std::make_unique<SerialLoggerLine>(port), [this](const std::string& p) { return startUpdate(p); },
        FSlots, FQueue, benchTiming());
}

int ServiceBench::run() {
    StopSignals signals([this] { FQueue.push(StopAsked{}); });  // before any other thread
    std::unique_ptr<PortArrivals> arrivals;
    const PortChangeHandler tell = [this](const PortChange& c) {
        if (c.kind == PortChange::Kind::Plugged)
            FQueue.push(Plugged{c.port, c.adapter});
        else
            FQueue.push(Unplugged{c.port});
    };
    try {
        arrivals = FSetup.folder ? watchPortFolder(*FSetup.folder, tell) : watchAdapters(FSetup.allPorts, tell);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ardel33-cli: %s\n", e.what());
        return kExitUsage;
    }
    FOutput.started(arrivals->watching());
    while (!finished()) {
        // When take() comes back empty the loop simply goes round, which gives the output another
        // idle() call.
        const std::optional<Clock::time_point> due = FOutput.idle(FTable);
        if (std::optional<BenchEvent> e = FQueue.take(due)) handle(*e);
    }
    arrivals.reset();
    // Clearing joins the threads, so their last events are queued before the loop below drains
    // them.
    FAttendants.clear();  // each within a probe: no update runs any more
    while (std::optional<BenchEvent> e = FQueue.take(Clock::now())) handle(*e);
    FOutput.ended(FTable);
    return FTable.exitStatus();
}

// Stopped, and no update runs or is about to.
bool ServiceBench::finished() const {
    // By the time a stop is counted, stopTaking() has reached all attendants, so one found not
    // updating cannot begin an update later.
    if (FStopSignals == 0) return false;
    for (const auto& [port, attendant] : FAttendants)
        if (attendant->updating()) return false;
    return true;
}

void ServiceBench::handle(const BenchEvent& event) {
    FTable.apply(event, Clock::now());
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Plugged>) {
                plugged(e);
            } else if constexpr (std::is_same_v<E, Unplugged>) {
                unplugged(e);
            } else if constexpr (std::is_same_v<E, AttendantEnded>) {
                attendantEnded(e.port);
            } else if constexpr (std::is_same_v<E, RunEnded>) {
                // Without this, an attendant whose logger waits for a place would try again only
                // at its next probe.
                for (auto& [port, attendant] : FAttendants) attendant->wake();  // a place is free
            } else if constexpr (std::is_same_v<E, StopAsked>) {
                stopAsked();
            }
        },
        event);
    FOutput.applied(event, FTable);
}

void ServiceBench::plugged(const Plugged& p) {
    FPluggedAt[p.port] = Clock::now();
    if (FStopSignals > 0) return;
    // The old attendant is still there; attendantEnded() starts the new one.
    if (FAttendants.count(p.port))
        FPluggedAgain.insert(p.port);
    else
        attend(p.port);
}

void ServiceBench::unplugged(const Unplugged& u) {
    // Gone again, so no new attendant is due when the old one ends.
    FPluggedAgain.erase(u.port);
    if (const auto it = FAttendants.find(u.port); it != FAttendants.end()) it->second->unplugged();
    const auto at = FPluggedAt.find(u.port);
    if (at == FPluggedAt.end()) return;
    const auto after = Clock::now() - at->second;
    FPluggedAt.erase(at);
    if (after < front_end_timing::kBenchBrlttyVanish && brlttyRuns())
        FQueue.push(Notice{u.port, brlttyTookPortText(u.port, after)});
}

void ServiceBench::attendantEnded(const std::string& port) {
    // Joins a thread that has already pushed its last event, so this hardly blocks.
    FAttendants.erase(port);
    if (FPluggedAgain.erase(port) && FStopSignals == 0) attend(port);
}

void ServiceBench::stopAsked() {
    FTable.stopping(++FStopSignals);
    for (auto& [port, attendant] : FAttendants) {
        // The second stop, and each one after it, asks the running updates to cancel.
        if (FStopSignals == 1)
            attendant->stopTaking();
        else
            attendant->cancelRun();
    }
}

}  // namespace ardel::cli::bench
