// How the service bench shows what happens: a live table on a terminal, a line per event
// elsewhere, or JSON events. Called on the bench's main thread, after each event has been
// applied to the table.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "cli/servicebench/BenchEvents.h"
#include "cli/servicebench/BenchTable.h"

namespace ardel::cli::bench {

class BenchOutput {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~BenchOutput() = default;

    // `watching`: what the bench watches, in words.
    virtual void started(const std::string& watching) = 0;
    virtual void applied(const BenchEvent& event, const BenchTable& table) = 0;
    // No event waits: when to be called again without one, if at all (a redraw that is due).
    virtual std::optional<Clock::time_point> idle(const BenchTable& /*table*/) { return std::nullopt; }
    virtual void ended(const BenchTable& table) = 0;
};

struct BenchOutputChoice {
    bool json = false;
    bool quiet = false;  // only the updates' endings and the last summary; no bell
};

// On stdout: JSON with `json`, the live table when stdout is a terminal that takes its sequences,
// else lines.
std::unique_ptr<BenchOutput> makeBenchOutput(const BenchOutputChoice& choice);

// The texts both the table and the lines show.
std::string summaryText(const BenchTable& table);
std::string shownPortName(const std::string& port);  // a link's path as its entry's name
std::string pluggedText(const std::optional<AdapterIdentity>& adapter);
std::string stoppingText(const BenchTable& table);  // empty while the bench takes loggers

}  // namespace ardel::cli::bench
