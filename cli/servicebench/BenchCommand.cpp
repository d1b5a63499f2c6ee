// --watch and --watch-dir: the bench set up from the command line.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/ExitStatus.h"
#include "cli/servicebench/ServiceBench.h"
#include "cli/servicebench/Terminal.h"
#include "frontend/OwnProgramFile.h"
#include "frontend/UsageHint.h"

namespace ardel::cli::bench {

namespace {

// A logger that keeps failing gives its place to the next after this many restarts.
constexpr int kBenchMaxRestarts = 2;

// The run options every update of the bench takes, as a single run takes them.
std::vector<std::string> runArgumentsOf(const CliOptions& o) {
    std::vector<std::string> a;
    if (!o.file.empty()) a.insert(a.end(), {"--file", std::filesystem::absolute(o.file).string()});
    if (o.readInfoOnly) a.push_back("--read-info-only");
    a.insert(a.end(), {"--max-restarts", std::to_string(o.maxRestarts.value_or(kBenchMaxRestarts))});
    if (o.noRecords) a.push_back("--no-records");
    if (!o.records.empty()) a.insert(a.end(), {"--records", o.records});
    if (o.note) a.insert(a.end(), {"--note", *o.note});
    if (o.skipCurrent) a.push_back("--skip-current");
    for (const std::string& item : o.items)
        if (item.rfind("port:", 0) != 0) a.push_back(item);
    return a;
}

// Every update reads the file again: it must be one that can be read more than once.
std::string fileProblem(const std::string& file) {
    if (file.empty()) return {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "--watch needs an update file it can read for each update: \"" + file + "\" is none";
    return {};
}

}  // namespace

int watch(const CliOptions& o) {
    if (const std::string problem = fileProblem(o.file); !problem.empty()) {
        std::fputs(usageHint("ardel33-cli", problem).c_str(), stderr);
        return kExitUsage;
    }
    BenchSetup setup;
    if (!o.watchDir.empty()) setup.folder = o.watchDir;
    setup.allPorts = o.allPorts;
    setup.jobs = o.jobs;
    setup.runArguments = runArgumentsOf(o);
    setup.program = ownProgramFile();
    if (setup.program.empty()) {
        std::fputs("ardel33-cli: cannot find the program's own file\n", stderr);
        return kExitFatal;
    }
    const std::unique_ptr<BenchOutput> output = makeBenchOutput({o.json, o.quiet});
    const int status = ServiceBench(std::move(setup), *output).run();
    if (o.keepOpen) waitForKey(stdout);
    return status;
}

}  // namespace ardel::cli::bench
