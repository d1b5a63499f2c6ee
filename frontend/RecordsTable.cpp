/*
 * Turns the stored service records into the cell texts and the status line of the records table.
 * recordsTableOf() is the way in: it settles whether there is a file to read, then hands what it
 * read to recordsRows(), which orders the records and has recordsRow() fill one row for each. The
 * helpers above them join or shorten fields, working on texts fetched by dotted field name.
 */
#include "frontend/RecordsTable.h"

#include <algorithm>
#include <optional>

#include "frontend/RecordTime.h"
#include "frontend/RecordsExport.h"
#include "images/InputFile.h"

namespace ardel {

namespace {

std::string joined(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a + b;
    return a + " " + b;
}

// Class name and version win if either has text; the bootloader version is looked at once both are
// empty.
std::string loggerBefore(const nlohmann::ordered_json& f) {
    const std::string application =
        joined(recordFieldText(f, "logger_before.class_name"), recordFieldText(f, "logger_before.version"));
    if (!application.empty()) return application;
    const std::string bootloader = recordFieldText(f, "logger_before.bootloader_version");
    return bootloader.empty() ? std::string() : "bootloader " + bootloader;
}

// The suffix needs a version to follow: a file image without one leaves the cell empty.
std::string image(const nlohmann::ordered_json& f) {
    const std::string version = recordFieldText(f, "image.version");
    if (version.empty() || recordFieldText(f, "image.source") != "file") return version;
    return version + " (file)";
}

// A list cell shows one line.
std::string oneLine(std::string text) {
    // "a\r\nb" becomes "a / b": the pair counts as one break, and the 3 skips the inserted text.
    for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
        const size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        text.replace(at, length, " / ");
        at += 3;
    }
    return text;
}

std::string countText(size_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

}  // namespace

RecordsRow recordsRow(const StoredRecord& record) {
    const nlohmann::ordered_json& f = record.fields;
    // The order must match kRecordsColumnTitles, since cells and titles are paired by position.
    return {recordLocalTime(f, "started"),
            recordFieldText(f, "port"),
            recordFieldText(f, "adapter.serial"),
            loggerBefore(f),
            image(f),
            recordFieldText(f, "logger_after.version"),
            joined(recordFieldText(f, "outcome.code") + ":", recordFieldText(f, "outcome.text")),
            recordFieldText(f, "restarts"),
            oneLine(recordFieldText(f, "note"))};
}

std::vector<RecordsRow> recordsRows(const std::vector<StoredRecord>& records) {
    std::vector<const StoredRecord*> newestFirst;
    // Walking backwards puts the later line first, and the stable sort keeps that order where
    // starts are equal.
    for (auto r = records.rbegin(); r != records.rend(); ++r) newestFirst.push_back(&*r);
    // A record is written when its attempt ends: a long attempt comes after shorter ones that
    // started later, and several programs may share the file.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const StoredRecord* a, const StoredRecord* b) { return recordStart(*a) > recordStart(*b); });
    std::vector<RecordsRow> rows;
    for (const StoredRecord* r : newestFirst) rows.push_back(recordsRow(*r));
    return rows;
}

RecordsTable recordsTableOf(const std::string& file) {
    RecordsTable table;
    if (file.empty()) {
        table.status = "No service records: this computer names no folder to keep them in.";
        return table;
    }
    if (!recordsFileExists(file)) {
        table.status = "No service records yet in " + file + ".";
        return table;
    }
    RecordsRead read;
    try {
        read = readRecords(file);
    } catch (const InputError& e) {
        table.status = "Cannot read the records file " + file + ": " + e.what();
        return table;
    }
    table.status = countText(read.records.size()) + " in " + file;
    if (!read.skipped.empty()) table.status += "; " + skippedLinesText(read.skipped);
    // Before the move below, which takes the records away.
    table.rows = recordsRows(read.records);
    table.records = std::move(read.records);
    return table;
}

}  // namespace ardel
