// The program's own switches; everything else is a key:value item as the window takes them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ardel::cli {

struct CliOptions {
    std::string port;                // --port; empty: the port: item, if any
    std::string file;                // --file (internal mode only)
    bool readInfoOnly = false;       // --read-info-only (internal mode only)
    std::optional<int> maxRestarts;  // --max-restarts; empty: no bound, as in the window
    bool showImages = false;
    bool listPorts = false;
    bool allPorts = false;  // --all with --list-ports or --watch: every serial port
    bool skipCurrent = false;  // --skip-current: a logger that runs the image already is left as it is
    // The service bench: --watch (the adapters the port list offers) or --watch-dir DIR.
    bool watch = false;
    std::string watchDir;
    std::optional<int> jobs;  // --jobs N: runs at once; empty: all
    bool keepOpen = false;    // --keep-open: the window stays until a key is pressed
    bool controlStdin = false;  // --control-stdin: a run of the bench, told to cancel on stdin
    bool quiet = false;     // --quiet, -q: only the line that ends the run
    bool json = false;      // --json: one JSON object per line for each event
    bool help = false;
    bool version = false;            // --version, -V
    // Service records.
    std::string records;                  // --records FILE; empty: the setting or the default place
    bool noRecords = false;               // --no-records
    std::optional<std::string> note;      // --note TEXT; empty: the note: item, if any
    std::string recordsExport;            // --records-export csv|json; empty: no export
    std::string since;                    // --since DATE, with --records-export
    char separator = ',';                 // --separator, with --records-export csv
    std::vector<std::string> items;  // key:value items
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// argv without the program path. Throws UsageError.
CliOptions parseArguments(const std::vector<std::string>& args);

std::string usageText();

}  // namespace ardel::cli
