/*
 * Chooses the one output the bench writes to, and builds the phrases its displays share. The
 * phrases are computed from the table at each call and keep no state of their own.
 */
#include "cli/servicebench/BenchOutput.h"

#include <filesystem>

#include "cli/servicebench/BenchJson.h"
#include "cli/servicebench/BenchLines.h"
#include "cli/servicebench/BenchLiveTable.h"
#include "cli/servicebench/Terminal.h"

namespace ardel::cli::bench {

std::unique_ptr<BenchOutput> makeBenchOutput(const BenchOutputChoice& choice) {
    if (choice.json) return std::make_unique<BenchJson>(stdout);
    // JSON has already won over quiet here, and with quiet the terminal is not prepared at all.
    if (!choice.quiet && prepareTerminal(stdout)) return std::make_unique<BenchLiveTable>(stdout);
    // Reached on a terminal too, when it could not be prepared; only then can the bell be on.
    return std::make_unique<BenchLines>(stdout, choice.quiet, !choice.quiet && isTerminal(stdout));
}

std::string summaryText(const BenchTable& table) {
    const BenchSummary s = table.summary();
    return "done " + std::to_string(s.done) + ", failed " + std::to_string(s.failed) + ", running " +
           std::to_string(s.running) + ", waiting " + std::to_string(s.waiting);
}

std::string stoppingText(const BenchTable& table) {
    const int running = table.summary().running;
    const std::string updates = std::to_string(running) + (running == 1 ? " update" : " updates");
    // Comes first, so that with nothing running any number of signals reads the same. Otherwise
    // one signal with 2 running gives "2 updates still running", and a second gives "cancelling 2
    // updates".
    if (table.stopSignals() > 0 && running == 0) return "stopping";
    if (table.stopSignals() == 1)
        return "stopping: no new loggers are taken; " + updates + " still running (Ctrl+C again cancels them)";
    if (table.stopSignals() > 1) return "cancelling " + updates;
    return {};
}

std::string shownPortName(const std::string& port) {
    // A name without a slash, such as COM3, stays as it is; /dev/serial/by-id/x becomes x.
    if (port.find('/') == std::string::npos) return port;
    return std::filesystem::path(port).filename().string();
}

std::string pluggedText(const std::optional<AdapterIdentity>& a) {
    if (!a) return "plugged in";
    std::string text = "plugged in (adapter " + a->vid + ":" + a->pid;
    if (!a->serial.empty()) text += ", serial " + a->serial;
    if (!a->location.empty()) text += ", at " + a->location;
    return text + ")";
}

}  // namespace ardel::cli::bench
