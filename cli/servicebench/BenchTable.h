// What the service bench knows of each port and of all its updates, built from its events on the
// main thread: the rows of the live table, the summary line, and how the bench ends.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/servicebench/BenchEvents.h"

namespace ardel::cli::bench {

enum class PortState {
    Opening,      // plugged: being opened
    NotOpened,    // would not open; `note` says why
    Waiting,      // for a logger to answer
    Queued,       // a logger answered; its update waits for a free place
    Identifying,  // its update runs, before the programming
    Programming,
    Restarting,  // after a communication or programming error
    Done,
    Current,  // already runs the firmware to install (--skip-current)
    Failed,
    Pulled,  // the cable came off during the update
    Unplugged,
    NotWatched,  // idle when the bench stopped taking loggers, or plugged after
};

struct BenchRow {
    std::string port;
    std::string adapter;  // its serial number, else where it is plugged in; empty when not on USB
    PortState state = PortState::Opening;
    int percent = 0;
    std::optional<std::chrono::steady_clock::time_point> programmingSince;
    int percentAtStart = 0;  // when the programming was first seen
    std::string logger;         // the class name
    std::string versionBefore;  // "3.40"
    std::string versionAfter;
    std::string note;  // the outcome's text, why the port would not open, the restart's cause
    int restarts = 0;
    bool sawOutcome = false;  // of the current or last update
    bool succeeded = false;   // ... and whether it said the update succeeded
    bool updateEnding = false;  // started and not yet told ended (its end may follow a replug)
};

struct BenchSummary {
    int done = 0;     // updates that succeeded (already current included)
    int failed = 0;   // updates that did not
    int running = 0;  // updates running now
    int waiting = 0;  // ports waiting for a logger or for a place
    bool operator==(const BenchSummary&) const = default;
};

class BenchTable {
public:
    // Applies one event; `now` times the programming.
    void apply(const BenchEvent& event, std::chrono::steady_clock::time_point now);
    void stopping(int signals) { FStopSignals = signals; }

    const std::vector<BenchRow>& rows() const { return FRows; }  // in the order the ports came
    const BenchRow* row(const std::string& port) const;
    BenchSummary summary() const;
    int stopSignals() const { return FStopSignals; }
    bool anyRunning() const { return summary().running > 0; }
    // The bench's exit status: 0 when every update it ran succeeded.
    int exitStatus() const;

private:
    BenchRow& rowOf(const std::string& port);
    void applyRunEvent(BenchRow& row, const nlohmann::ordered_json& event, std::chrono::steady_clock::time_point now);
    void runEnded(BenchRow& row, int exitStatus);

    std::vector<BenchRow> FRows;
    int FDone = 0;
    int FFailed = 0;
    int FStopSignals = 0;
};

// "waiting for a logger", "programming 42%, 5:12 left", "failed: ..." as the table shows the row.
std::string stateText(const BenchRow& row, std::chrono::steady_clock::time_point now);

}  // namespace ardel::cli::bench
