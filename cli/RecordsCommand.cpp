/*
 * Works out where a run's service record goes, and exports stored records to standard output.
 * exportRecords checks the options, reads the file, warns about skipped lines and then prints.
 * Messages go to standard error, so they do not mix with the exported data. Wrong options and a
 * file that cannot be read both end with the usage status.
 */
#include "RecordsCommand.h"

#include <cstdio>

#include "BinaryOutput.h"
#include "ExitStatus.h"
#include "frontend/RecordsExport.h"
#include "frontend/UsageHint.h"
#include "images/InputFile.h"

namespace ardel::cli {

namespace {

constexpr const char* kProgram = "ardel33-cli";

void warnSkipped(const std::string& file, const std::vector<size_t>& lines) {
    if (!lines.empty()) std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), skippedLinesText(lines).c_str());
}

// No records yet is an empty export, not a failure: scripts read the CSV header as before.
std::optional<RecordsRead> readOrExplain(const std::string& file) {
    if (!recordsFileExists(file)) {
        std::fprintf(stderr, "%s: no service records yet in %s\n", kProgram, file.c_str());
        return RecordsRead{};
    }
    try {
        return readRecords(file);
    } catch (const InputError& e) {
        std::fprintf(stderr, "%s: cannot read the records file %s: %s\n", kProgram, file.c_str(), e.what());
        return std::nullopt;
    }
}

std::string exportText(const CliOptions& o, const std::vector<StoredRecord>& records) {
    // Any format other than "csv" gives JSON lines; the separator matters for CSV only.
    return o.recordsExport == "csv" ? recordsCsv(records, o.separator) : recordsJsonLines(records);
}

int usageProblem(const std::string& problem) {
    std::fputs(usageHint(kProgram, problem).c_str(), stderr);
    return kExitUsage;
}

// Byte for byte: CR LF stays CR LF on Windows.
int printBytes(const std::string& text) {
    setBinaryMode(stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush pushes out what is still buffered, and its result decides the status.
    return std::fflush(stdout) == 0 ? kExitCompleted : kExitFatal;
}

}  // namespace

RecordsSetup recordsOf(const CliOptions& o, const StartupSettings& settings) {
    if (o.noRecords) return {};
    // A note given as an option wins even when it is empty, since value_or asks only whether it is
    // present. The standard setup is made first so that the note stays when the file is replaced
    // below.
    RecordsSetup setup = standardRecords(kProgram, o.note.value_or(settings.note));
    if (!o.records.empty()) {
        setup.file = o.records;
        setup.makeFolder = false;
    }
    return setup;
}

int exportRecords(const CliOptions& o) {
    std::optional<RecordTime> since;
    // Without --since the limit stays unset. A text that parseDate rejects ends the command before
    // any file is read.
    if (!o.since.empty() && !(since = parseDate(o.since)))
        return usageProblem("--since takes an ISO 8601 date or date and time, not \"" + o.since + "\"");
    const std::string file = o.records.empty() ? standardRecords(kProgram, {}).file : o.records;
    if (file.empty()) return usageProblem("no home folder to keep service records in: give --records FILE");
    const std::optional<RecordsRead> read = readOrExplain(file);
    if (!read) return kExitUsage;
    // Skipped lines only cause a warning; the readable records are still exported and the status
    // does not change.
    warnSkipped(file, read->skipped);
    return printBytes(exportText(o, recordsSince(read->records, since)));
}

}  // namespace ardel::cli
