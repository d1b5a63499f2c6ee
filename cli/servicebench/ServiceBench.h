// ardel33-cli --watch: the service bench. Waits for ports and for loggers on them, and updates each
// logger that answers, each in a process of its own (PortAttendant, RunProcess), as many at once
// as --jobs allows, until it is stopped: the first Ctrl+C stops taking loggers and lets the
// running updates finish, the second cancels them.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/servicebench/BenchEvents.h"
#include "cli/servicebench/BenchOutput.h"
#include "cli/servicebench/BenchTable.h"
#include "cli/servicebench/JobSlots.h"
#include "cli/servicebench/PortAttendant.h"

namespace ardel::cli::bench {

struct BenchSetup {
    std::optional<std::string> folder;  // --watch-dir; none: the adapters
    bool allPorts = false;              // --all
    std::optional<int> jobs;
    std::string program;                    // the ardel33-cli each update runs in
    std::vector<std::string> runArguments;  // for every update, after "--port NAME"
};

class ServiceBench {
public:
    ServiceBench(BenchSetup setup, BenchOutput& output);
    // Until stopped; the exit status (0: every update it ran succeeded).
    int run();

private:
    void handle(const BenchEvent& event);
    void plugged(const Plugged& p);
    void unplugged(const Unplugged& u);
    void attendantEnded(const std::string& port);
    void stopAsked();
    void attend(const std::string& port);
    bool finished() const;
    std::unique_ptr<RunningUpdate> startUpdate(const std::string& port) const;

    const BenchSetup FSetup;
    BenchOutput& FOutput;
    BenchQueue FQueue;
    BenchTable FTable;
    JobSlots FSlots;
    int FStopSignals = 0;
    std::map<std::string, std::unique_ptr<PortAttendant>> FAttendants;
    std::set<std::string> FPluggedAgain;  // while the port's last attendant still ends
    std::map<std::string, std::chrono::steady_clock::time_point> FPluggedAt;
};

// The command: the bench set up from the options, its output, its exit status.
int watch(const CliOptions& options);

}  // namespace ardel::cli::bench
