/*
 * Turns the argument list into a CliOptions, or throws UsageError with the text for the user.
 * parseArguments walks the list once and offers each argument to the helpers in turn; a helper
 * that recognises it stores the result and returns true, moving the shared index on when the value
 * was a separate argument. Rules about combinations are checked after the walk, so the order of
 * the options does not matter to them. Words without a leading dash are collected as items and not
 * interpreted here.
 */
#include "CliOptions.h"

#include <charconv>

#include "ExitStatus.h"

namespace ardel::cli {

namespace {

// Accepts "--name value" and "--name=value", and for a short name "-n value" and "-nvalue".
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value,
               const std::string& shortName = {}) {
    const std::string& arg = args[i];
    // The attached short form: "-pttyUSB0" with the short name "-p" gives "ttyUSB0". A bare "-p"
    // is not longer than the name and falls through to the next test.
    if (!shortName.empty() && arg.size() > shortName.size() && arg.rfind(shortName, 0) == 0) {
        value = arg.substr(shortName.size());
        return true;
    }
    if (arg == name || (!shortName.empty() && arg == shortName)) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        // Moving the caller's index onto the value keeps the loop in parseArguments from reading
        // it again as an argument. The next argument is taken whatever it looks like, a leading
        // dash included.
        value = args[++i];
        return true;
    }
    // The "=" is part of the match, so "--records-export=csv" is not mistaken for --records.
    // "--note=" yields an empty value; refusing that is left to the caller.
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

// from_chars skips no blanks, takes no plus sign and stops at the first character that does not
// fit: "12x" leaves end before the x and is refused. "-3" parses but is below 0; an empty text or
// a number too large for int sets ec.
int parseCount(const std::string& text, const std::string& name) {
    int n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0)
        throw UsageError(name + " needs a whole number of 0 or more, not \"" + text + "\"");
    return n;
}

// The comparison is exact: "CSV" is refused.
bool isExportFormat(const std::string& value) { return value == "csv" || value == "json"; }

// --records, --no-records, --note and the export's options; false for any other argument.
bool takeRecordsOption(const std::vector<std::string>& args, size_t& i, CliOptions& o) {
    std::string value;
    if (takeValue(args, i, "--records-export", value)) {
        if (!isExportFormat(value)) throw UsageError("--records-export takes csv or json, not \"" + value + "\"");
        o.recordsExport = value;
    } else if (takeValue(args, i, "--records", value)) {
        if (value.empty()) throw UsageError("--records needs a file name");
        o.records = value;
    } else if (takeValue(args, i, "--note", value)) {
        // An empty note is stored too: o.note then holds a value, unlike a run without --note.
        o.note = value;
    } else if (takeValue(args, i, "--since", value)) {
        // Kept as typed; the form of the date is not examined here.
        o.since = value;
    } else if (takeValue(args, i, "--separator", value)) {
        // size() counts bytes, so a character that takes several in UTF-8, such as "§", is
        // refused. Quotes and line breaks already have a meaning of their own in CSV.
        if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n")
            throw UsageError("--separator takes one character other than a quote or a line break");
        o.separator = value[0];
    } else if (args[i] == "--no-records") {
        o.noRecords = true;
    } else {
        return false;
    }
    return true;
}

// The service bench's options; false for any other argument.
bool takeWatchOption(const std::vector<std::string>& args, size_t& i, CliOptions& o) {
    std::string value;
    if (takeValue(args, i, "--watch-dir", value)) {
        if (value.empty()) throw UsageError("--watch-dir needs a folder");
        o.watchDir = value;
    } else if (takeValue(args, i, "--jobs", value, "-j")) {
        o.jobs = parseCount(value, "--jobs");
        // 0 passes parseCount, as --max-restarts needs, but a bench allowed no update at once
        // could do nothing.
        if (*o.jobs == 0) throw UsageError("--jobs needs 1 or more");
    } else if (args[i] == "--watch") {
        o.watch = true;
    } else if (args[i] == "--skip-current") {
        o.skipCurrent = true;
    } else if (args[i] == "--keep-open") {
        o.keepOpen = true;
    } else if (args[i] == "--control-stdin") {
        o.controlStdin = true;
    } else {
        return false;
    }
    return true;
}

// Needs the complete options. The rules that hold either way come first, then those for a command
// line without a bench, then those for one with it.
void checkWatchOptions(const CliOptions& o) {
    const bool bench = o.watch || !o.watchDir.empty();
    if (o.watch && !o.watchDir.empty()) throw UsageError("--watch and --watch-dir exclude each other");
    // --watch-dir does not count here: its folder already determines the ports.
    if (o.allPorts && !o.listPorts && !o.watch) throw UsageError("--all goes with --list-ports or --watch");
    if (!bench) {
        // o.jobs is an optional, so the option is noticed whatever its number.
        if (o.jobs) throw UsageError("--jobs goes with --watch or --watch-dir");
        if (o.keepOpen) throw UsageError("--keep-open goes with --watch or --watch-dir");
        return;
    }
    if (!o.port.empty()) throw UsageError("--watch takes every port it finds: leave out --port");
    // The first three select a different command, and --control-stdin marks a single run started
    // by a bench.
    if (o.listPorts || o.showImages || !o.recordsExport.empty() || o.controlStdin)
        throw UsageError("--watch is an update of its own: it goes with the run options only");
}

void checkRecordsOptions(const CliOptions& o) {
    if (o.noRecords && !o.records.empty()) throw UsageError("--records and --no-records exclude each other");
    if (o.recordsExport.empty()) {
        if (!o.since.empty()) throw UsageError("--since goes with --records-export");
        // The separator has no state for "not given": it is compared with its default, so an
        // explicit "--separator ," passes even without an export.
        if (o.separator != ',') throw UsageError("--separator goes with --records-export csv");
        return;
    }
    if (o.noRecords) throw UsageError("--records-export and --no-records exclude each other");
    if (o.separator != ',' && o.recordsExport != "csv") throw UsageError("--separator goes with --records-export csv");
}

}  // namespace

// A repeated option overwrites the earlier one: "--port A --port B" leaves B. Items add up in the
// order given.
CliOptions parseArguments(const std::vector<std::string>& args) {
    CliOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (takeValue(args, i, "--port", value, "-p")) {
            if (value.empty()) throw UsageError("--port needs a port name");
            o.port = value;
        } else if (takeValue(args, i, "--file", value)) {
            if (value.empty()) throw UsageError("--file needs a file name");
            o.file = value;
        } else if (takeValue(args, i, "--max-restarts", value)) {
            // 0 is accepted and differs from leaving the option out, which keeps maxRestarts
            // empty.
            o.maxRestarts = parseCount(value, "--max-restarts");
        } else if (takeWatchOption(args, i, o)) {
        } else if (takeRecordsOption(args, i, o)) {
        } else if (arg == "--read-info-only") {
            o.readInfoOnly = true;
        } else if (arg == "--show-images") {
            o.showImages = true;
        } else if (arg == "--list-ports") {
            o.listPorts = true;
        } else if (arg == "--all") {
            o.allPorts = true;
        } else if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version" || arg == "-V") {
            o.version = true;
        } else if (arg.rfind("-", 0) == 0) {
            // This test has to follow the known options, since they start with a dash as well. A
            // lone "-" also ends here.
            throw UsageError("unknown option \"" + arg + "\"");
        } else {
            o.items.push_back(arg);
        }
    }
    // With several conflicts, the first check to throw decides the message. The checks apply to
    // --help too: "--help --all" is a usage error.
    checkWatchOptions(o);
    if (o.quiet && o.json) throw UsageError("--quiet and --json exclude each other");
    checkRecordsOptions(o);
    return o;
}

// The defaults and rules quoted here are plain text, so a change to parseArguments or its checks
// has to be repeated by hand. Only the list of exit statuses is fetched, from exitStatusHelp().
std::string usageText() {
    return "Usage: ardel33-cli --port NAME [--file UPDATEFILE] [--read-info-only] [--max-restarts N] [-q|--json] "
           "[--records FILE|--no-records] [--note TEXT] [ITEM...]\n"
           "   or: ardel33-cli --watch [--all] | --watch-dir DIR [--jobs N] [--skip-current] [--keep-open] [RUN OPTION...]\n"
           "   or: ardel33-cli --show-images [--file UPDATEFILE]\n"
           "   or: ardel33-cli --list-ports [--all]\n"
           "   or: ardel33-cli --records-export csv|json [--since DATE] [--records FILE] [--separator ';']\n"
           "   or: ardel33-cli --help | --version\n"
           "\n"
           "Updates the firmware of an ARDEL33 logger on serial port NAME (a name without \"/\" means /dev/NAME).\n"
           "\n"
           "  -p, --port NAME     serial port of the logger (also as the item port:NAME)\n"
           "  --file UPDATEFILE   install this update file instead of the embedded image (internal mode)\n"
           "  --read-info-only    stop after reading the device information (internal mode)\n"
           "  --max-restarts N    give up after N automatic restarts (default: no limit)\n"
           "  -q, --quiet         print only the line that ends the run\n"
           "  --json              print one JSON object per line for each event instead of log lines\n"
           "  --show-images       print the firmware the program can install\n"
           "  --list-ports        print the USB-serial ports the window would offer, one per line\n"
           "  --all               with --list-ports: every serial port, described; * marks those offered;\n"
           "                      with --watch: every serial port, not only those offered\n"
           "  --skip-current      leave a logger that already runs the firmware to install as it is\n"
           "  --watch             the service bench: update every logger as it is plugged in, several at\n"
           "                      once, until Ctrl+C (a second Ctrl+C cancels the running updates)\n"
           "  --watch-dir DIR     the same for the serial ports that the entries of folder DIR link to\n"
           "  -j, --jobs N        with --watch: at most N updates at once (default: all)\n"
           "  --keep-open         with --watch: wait for a key before ending (in a window of its own)\n"
           "  --control-stdin     a run of the bench: \"cancel\" on stdin cancels it\n"
           "  -h, --help          print this text\n"
           "  -V, --version       print the program version and the firmware it carries\n"
           "  --records FILE      keep the service records in FILE (default: the setting records, else\n"
           "                      $XDG_DATA_HOME/ardel33-update/records.jsonl)\n"
           "  --no-records        keep no service record of this run\n"
           "  --note TEXT         the note of this run's service record (also as the item note:TEXT)\n"
           "  --records-export csv|json  print the service records as CSV (for spreadsheets) or JSON lines\n"
           "  --since DATE        with --records-export: only those started from DATE on (ISO 8601, e.g.\n"
           "                      2021-05-04 or 2021-05-04T14:30; local time unless it ends in Z)\n"
           "  --separator ';'     with --records-export csv: the separator (';' for a decimal comma)\n"
           "  ITEM                key:value items: mf:+ mf:-, and in internal mode cc:- cf:- cp:-\n"
           "\n"
           "On a terminal a progress bar on stderr replaces the \"Progress N%\" lines; on a pipe they stay.\n"
           "With --watch the run options (--file, --read-info-only, --max-restarts, default 2, --records,\n"
           "--no-records, --note, --json, --quiet and the items) apply to every update of the bench.\n"
           "\n"
           "Exit status:\n" +
           exitStatusHelp();
}

}  // namespace ardel::cli
