/*
 * Folds the stream of bench events into one row per port and two running totals. apply() finds or
 * adds the port's row and changes it by event type; the JSON events of a running update go on to
 * applyRunEvent(), and the end of its process to runEnded(), where alone the totals grow.
 * updateEnding spans the time from RunStarted to RunEnded and protects the row against a replug in
 * between. The displays read the result through summary() and stateText().
 */
#include "cli/servicebench/BenchTable.h"

#include <algorithm>
#include <cstdio>

#include "cli/ExitStatus.h"
#include "engine/uExceptions1V0.h"
#include "engine/uNotificationTexts.h"
#include "images/uVersion.h"
#include "link/CommandFrame.h"

namespace ardel::cli::bench {

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::ordered_json;

std::string adapterText(const std::optional<AdapterIdentity>& a) {
    if (!a) return {};
    return a->serial.empty() ? a->location : a->serial;
}

// A missing key or a value that is no string gives an empty text, where value() would throw on the
// wrong type.
std::string text(const json& event, const char* key) {
    const auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every other field returns to its default, so nothing of an earlier logger stays and the state is
// Opening.
BenchRow freshRow(const std::string& port, const std::optional<AdapterIdentity>& adapter) {
    BenchRow row;
    row.port = port;
    row.adapter = adapterText(adapter);
    return row;
}

// What the logger runs after its update: its version, or the bootloader it stayed in.
std::string afterText(const ProbeAnswer& a) {
    // In a bootloader the class is shown in place of a version.
    if (bootloaderGeneration(a.deviceClass) != 0) return classToText(a.deviceClass, kUnknownId);
    return dottedVersion(a.version);
}

// The part of the programming still ahead, at the pace seen so far.
std::string timeLeft(const BenchRow& row, Clock::time_point now) {
    // Counts from the first percentage seen, not from 0. From 10% to 40% in 60 s is 30 done with
    // 60 to go: 60 * 60 / 30 = 120 s, shown as ", 2:00 left".
    const int done = row.percent - row.percentAtStart;
    // Also keeps the division below from a zero: at the first report done is 0, and no time is
    // shown.
    if (!row.programmingSince || done <= 0) return {};
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *row.programmingSince);
    const long long left = elapsed.count() * (100 - row.percent) / done;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ", %lld:%02lld left", left / 60, left % 60);
    return buffer;
}

}  // namespace

// Rows are never removed, and a new one goes to the end. The reference holds only until the next
// row is added, as that may move the vector's contents.
BenchRow& BenchTable::rowOf(const std::string& port) {
    const auto it = std::find_if(FRows.begin(), FRows.end(), [&](const BenchRow& r) { return r.port == port; });
    if (it != FRows.end()) return *it;
    FRows.push_back(freshRow(port, std::nullopt));
    return FRows.back();
}

// Unlike rowOf() it adds nothing and gives null for an unknown port. Do not keep the pointer
// across apply().
const BenchRow* BenchTable::row(const std::string& port) const {
    const auto it = std::find_if(FRows.begin(), FRows.end(), [&](const BenchRow& r) { return r.port == port; });
    return it == FRows.end() ? nullptr : &*it;
}

void BenchTable::apply(const BenchEvent& event, Clock::time_point now) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            // Leaves before rowOf(), so that a notice adds no row for its port. The stop count
            // comes in through stopping().
            if constexpr (std::is_same_v<E, StopAsked> || std::is_same_v<E, Notice>) {
                return;
            } else {
                BenchRow& row = rowOf(e.port);
                if constexpr (std::is_same_v<E, Plugged>) {
                    // After a replug during an update, its events still come to this row. A fresh
                    // row would lose updateEnding, and the update would drop out of the running
                    // count.
                    if (row.updateEnding)
                        row.adapter = adapterText(e.adapter);
                    else
                        row = freshRow(e.port, e.adapter);
                    if (FStopSignals > 0 && !row.updateEnding) row.state = PortState::NotWatched;
                } else if constexpr (std::is_same_v<E, Unplugged>) {
                    if (!row.updateEnding) row.state = PortState::Unplugged;  // else its end tells
                } else if constexpr (std::is_same_v<E, PortOpened>) {
                    // A row in any other state keeps it.
                    if (row.state == PortState::Opening) row.state = PortState::Waiting;
                } else if constexpr (std::is_same_v<E, PortNotOpened>) {
                    row.state = PortState::NotOpened;
                    row.note = e.reason;
                } else if constexpr (std::is_same_v<E, AttendantEnded>) {
                    // Only idle states change. A finished update keeps its ending on show, and a
                    // port that would not open keeps its reason.
                    if (row.state == PortState::Opening || row.state == PortState::Waiting ||
                        row.state == PortState::Queued)
                        row.state = FStopSignals > 0 ? PortState::NotWatched : PortState::Unplugged;
                } else if constexpr (std::is_same_v<E, LoggerFound>) {
                    row.state = PortState::Queued;
                    row.logger = classToText(e.answer.deviceClass, kUnknownId);
                    row.versionBefore = dottedVersion(e.answer.version);
                    // The previous logger's result must not stand beside the new one.
                    row.versionAfter.clear();
                    row.note.clear();
                } else if constexpr (std::is_same_v<E, LoggerLeft>) {
                    // The logger's name and versions stay in the row until the next LoggerFound.
                    row.state = PortState::Waiting;
                } else if constexpr (std::is_same_v<E, LoggerAfterRun>) {
                    row.versionAfter = afterText(e.answer);
                } else if constexpr (std::is_same_v<E, RunStarted>) {
                    row.state = PortState::Identifying;
                    row.percent = 0;
                    row.programmingSince.reset();
                    row.restarts = 0;
                    // succeeded needs no reset, because runEnded() reads it only once an outcome
                    // has set both.
                    row.sawOutcome = false;
                    row.updateEnding = true;
                } else if constexpr (std::is_same_v<E, RunOutput>) {
                    // Output that is no JSON object is kept as the note, but not after the
                    // outcome, whose text it would overwrite.
                    if (e.event.is_object())
                        applyRunEvent(row, e.event, now);
                    else if (!row.sawOutcome)
                        row.note = e.line;
                } else if constexpr (std::is_same_v<E, RunEnded>) {
                    runEnded(row, e.exitStatus);
                }
            }
        },
        event);
}

// An event of a kind not named here leaves the row unchanged.
void BenchTable::applyRunEvent(BenchRow& row, const json& event, Clock::time_point now) {
    const std::string kind = text(event, "event");
    if (kind == "start") {
        row.state = PortState::Identifying;
    } else if (kind == "identity") {
        // Empty fields keep what the probe found earlier.
        if (!text(event, "class_name").empty()) row.logger = text(event, "class_name");
        if (!text(event, "version").empty()) row.versionBefore = text(event, "version");
    } else if (kind == "progress") {
        row.percent = event.value("percent", 0);
        // Reports of 0% do not start the clock. It starts once on entering Programming, so a first
        // report of 3% sets percentAtStart to 3 and later reports leave it alone.
        if (row.percent > 0 && row.state != PortState::Programming) {
            row.state = PortState::Programming;
            row.programmingSince = now;
            row.percentAtStart = row.percent;
        }
    } else if (kind == "restart") {
        row.state = PortState::Restarting;
        // Without a count in the event, one is added to the last.
        row.restarts = event.value("restarts", row.restarts + 1);
        row.note = text(event, "after");
        // The next progress above 0 starts a new clock, so the pause of the restart does not slow
        // the estimated pace.
        row.programmingSince.reset();
    } else if (kind == "outcome") {
        row.sawOutcome = true;
        row.note = text(event, "text");
        const std::string ending = text(event, "ending");
        // "current" counts as a success, so it ends up in the done total.
        row.succeeded = ending == "completed" || ending == "current";
        // Every other ending is a failure. The code kSerialCall only changes how it is shown: a
        // Pulled row still counts as failed.
        if (ending == "completed")
            row.state = PortState::Done;
        else if (ending == "current")
            row.state = PortState::Current;
        else if (event.value("code", 0) == outcome::kSerialCall)
            row.state = PortState::Pulled;
        else
            row.state = PortState::Failed;
    }
}

// Totals grow here and not at the outcome, so an update counts as running until its process is
// gone and is then counted once.
void BenchTable::runEnded(BenchRow& row, int exitStatus) {
    row.updateEnding = false;
    // A process that ended without reporting an outcome is a failure, and its exit status replaces
    // any note kept from its output.
    if (!row.sawOutcome) {
        row.state = PortState::Failed;
        row.note = "the update ended without an outcome (exit status " + std::to_string(exitStatus) + ")";
        ++FFailed;
    } else if (row.succeeded) {
        ++FDone;
    } else {
        ++FFailed;
    }
}

BenchSummary BenchTable::summary() const {
    // The totals are kept apart from the rows, because a row holds only its latest update and a
    // replug resets it.
    BenchSummary s{FDone, FFailed, 0, 0};
    for (const BenchRow& r : FRows) {
        if (r.updateEnding) ++s.running;  // until its process has ended: then it counts as done or failed
        if (r.state == PortState::Waiting || r.state == PortState::Queued) ++s.waiting;
    }
    return s;
}

// Looks only at updates that have ended; one failure is enough, however many succeeded.
int BenchTable::exitStatus() const { return FFailed == 0 ? kExitCompleted : kExitBenchFailures; }

// note has a different meaning by state: the reason a port would not open, the cause of a restart,
// or the outcome's text.
std::string stateText(const BenchRow& row, Clock::time_point now) {
    switch (row.state) {
        case PortState::Opening: return "opening the port";
        case PortState::NotOpened: return "not opened: " + row.note;
        case PortState::Waiting: return "waiting for a logger";
        case PortState::Queued: return "logger found, waiting for a free place";
        case PortState::Identifying: return "identifying";
        case PortState::Programming: return "programming " + std::to_string(row.percent) + "%" + timeLeft(row, now);
        case PortState::Restarting: return "restarting after a " + row.note;
        case PortState::Done: return "done";
        case PortState::Current: return "already current";
        case PortState::Failed: return "failed: " + row.note;
        case PortState::Pulled: return "pulled: " + row.note;
        case PortState::Unplugged: return "unplugged";
        case PortState::NotWatched: return "not watched: the bench is stopping";
    }
    // The switch names every PortState and has no default, so a compiler can warn when a new state
    // lacks its text.
    return {};
}

}  // namespace ardel::cli::bench
