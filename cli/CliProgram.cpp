/*
 * Decides which one command the arguments ask for, runs it and returns its exit status. runCli
 * parses, answers --help and --version, then reads the startup settings from the items, because
 * the refusal of internal-mode options depends on them. The remaining commands are tried in a
 * fixed order and the first that applies ends the program. If none does, update() builds a view
 * and a TCliRun and updates the logger on one port.
 */
#include "CliProgram.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CancelSignals.h"
#include "CliOptions.h"
#include "CliRun.h"
#include "ExitStatus.h"
#include "JsonView.h"
#include "PortListing.h"
#include "RecordsCommand.h"
#include "TextView.h"
#include "ShowImages.h"
#include "StdinControl.h"
#include "servicebench/ServiceBench.h"
#include "frontend/ProgramVersion.h"
#include "frontend/UsageHint.h"
#include "frontend/uWinTools1V4.h"
#include "engine/uARDEL33cCommThread.h"
#include "images/UpdateFileSource.h"
#include "images/uFWVersions.h"
#include "link/uPortList.h"

namespace ardel::cli {

namespace {

int usageError(const std::string& message) {
    std::fputs(usageHint("ardel33-cli", message).c_str(), stderr);
    return kExitUsage;
}

// The internal-mode features are refused before anything is opened.
std::string refusedOutsideInternMode(const CliOptions& o) {
    if (!o.file.empty()) return "--file is available in internal mode only";
    if (o.readInfoOnly) return "--read-info-only is available in internal mode only";
    return {};
}

int showImages(const CliOptions& o) {
    try {
        if (!o.file.empty()) selectFileHeader(imageStore(), o.file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ardel33-cli: %s\n", e.what());
        return kExitUsage;
    }
    printOverview(stdout, imageStore());
    return kExitCompleted;
}

int listPorts(bool all) {
    if (all) return printAllPorts(listAllPorts(), stdout, stderr);
    std::vector<std::string> ports;
    listComPorts(ports);
    return printPorts(ports, stdout, stderr);
}

// The bar replaces the "Progress N%" lines only where both are seen on one terminal.
std::unique_ptr<CliView> makeView(const CliOptions& o, const RunSettings& run, ProgressDisplay& bar) {
    if (o.json) return std::make_unique<JsonView>(stdout, run.port, run.readInfoOnly, o.file);
    TextOptions text;
    text.quiet = o.quiet;
    text.progressLines = !(bar.enabled() && ProgressDisplay::isTerminal(stdout));
    return std::make_unique<TextView>(stdout, stderr, bar, run.port, run.readInfoOnly, text);
}

int update(const CliOptions& o, const StartupSettings& settings) {
    RunSettings run;
    // --port wins over the port from the settings; with neither, the run is refused before a view
    // exists.
    run.port = o.port.empty() ? settings.port : o.port;
    if (run.port.empty()) return usageError("no port given (--port NAME)");
    run.startup = settings;
    run.readInfoOnly = o.readInfoOnly && settings.ReadInfoAllowed;
    // Has to follow the copy of the settings above, which would overwrite it.
    run.startup.options.SkipCurrent = o.skipCurrent;
    run.maxRestarts = o.maxRestarts;
    run.records = recordsOf(o, settings);

    // The order of these three objects matters: the text view is given the bar by reference and
    // the run keeps a reference to the view, so each must outlive the one declared after it.
    ProgressDisplay bar = o.json ? ProgressDisplay(stderr, false) : ProgressDisplay::forStderr();
    const std::unique_ptr<CliView> view = makeView(o, run, bar);
    TCliRun cli(run, TARDEL33cCommThread::create, *view);
    if (const std::optional<std::string> error = cli.setSource(o.file)) {
        std::fprintf(stderr, "ardel33-cli: cannot use update file: %s\n", error->c_str());
        return kExitUsage;
    }
    // Installed once the source is accepted: from here the first signal only sets flags, and it
    // takes the loop in cli.run() to act on them.
    installCancelSignals();
    if (o.controlStdin) takeCancelFromStdin();
    return cli.run();
}

}  // namespace

int runCli(const std::vector<std::string>& arguments) {
    CliOptions o;
    try {
        o = parseArguments(arguments);
    } catch (const UsageError& e) {
        return usageError(e.what());
    }
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitCompleted;
    }
    if (o.version) {
        std::fputs(updaterVersionText("ardel33-cli").c_str(), stdout);
        return kExitCompleted;
    }
    const StartupSettings settings = readStartupSettings(o.items);
    if (!settings.internMode)
        if (const std::string refusal = refusedOutsideInternMode(o); !refusal.empty()) return usageError(refusal);
    // The order is the precedence: --show-images together with --list-ports prints the images
    // only.
    if (!o.recordsExport.empty()) return exportRecords(o);
    if (o.showImages) return showImages(o);
    if (o.listPorts) return listPorts(o.allPorts);
    if (o.watch || !o.watchDir.empty()) return bench::watch(o);
    return update(o, settings);
}

}  // namespace ardel::cli
