/*
 * Turns stored records into CSV or JSON lines and filters them by start time. For CSV,
 * recordFieldNames gives the columns: csvColumns walks it for the header and rowOf for each
 * record, both adding a local column after a time field, so cells and headings stay aligned.
 * recordFieldText reads the values as text, and csvField quotes them as the row is put together.
 */
#include "frontend/RecordsExport.h"

#include <cstdio>

#include "frontend/ServiceRecord.h"

namespace ardel {

namespace {

using json = nlohmann::ordered_json;

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kLocalSuffix = "_local";
const std::vector<std::string> kTimeFields = {"started", "finished"};

bool isTimeField(const std::string& name) {
    for (const std::string& t : kTimeFields)
        if (t == name) return true;
    return false;
}

std::string numberText(const json& value, char separator) {
    // Integers keep all their digits; only floating-point numbers are rounded to three decimals,
    // 12.5 becoming 12.500, or 12,500 with ';'.
    if (!value.is_number_float()) return value.dump();
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value.get<double>());
    std::string out = text;
    if (separator == ';')
        for (char& c : out)
            if (c == '.') c = ',';
    return out;
}

// Quoted when it holds the separator, a quote or a line break; quotes inside doubled.
std::string csvField(const std::string& text, char separator) {
    // A decimal comma needs no quotes in a file separated by ';', since only the separator in use
    // counts.
    if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void appendRow(std::string& out, const std::vector<std::string>& cells, char separator) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += separator;
        out += csvField(cells[i], separator);
    }
    out += kLineEnd;
}

std::vector<std::string> rowOf(const json& fields, char separator) {
    std::vector<std::string> cells;
    for (const std::string& name : recordFieldNames()) {
        cells.push_back(recordFieldText(fields, name, separator));
        if (isTimeField(name)) cells.push_back(recordLocalTime(fields, name));
    }
    return cells;
}

}  // namespace

// "a.b" is the field b of the object a.
std::string recordFieldText(const json& fields, const std::string& name, char separator) {
    // logger_before.version becomes the JSON pointer /logger_before/version.
    std::string pointer = "/" + name;
    for (char& c : pointer)
        if (c == '.') c = '/';
    const json::json_pointer at(pointer);
    // contains() also answers for a missing parent object, where at() would throw.
    if (!fields.contains(at)) return {};
    const json& value = fields.at(at);
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return numberText(value, separator);
    // Arrays and objects go in as compact JSON; bytes that are not valid UTF-8 are replaced, where
    // the default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string recordLocalTime(const json& fields, const std::string& name) {
    const std::optional<RecordTime> t = parseUtcTimestamp(recordFieldText(fields, name));
    return t ? localTimestamp(*t) : std::string();
}

std::optional<RecordTime> recordStart(const StoredRecord& r) {
    // The record has to hold a string here; parseRecords lets no other through.
    return parseUtcTimestamp(r.fields["started"].get<std::string>());
}

std::vector<StoredRecord> recordsSince(const std::vector<StoredRecord>& records, std::optional<RecordTime> since) {
    std::vector<StoredRecord> kept;
    for (const StoredRecord& r : records) {
        const std::optional<RecordTime> started = recordStart(r);
        // Without `since` a record with an unreadable start is kept; with it, such a record drops
        // out. A start equal to `since` counts.
        if (!since || (started && *started >= *since)) kept.push_back(r);
    }
    return kept;
}

std::vector<std::string> csvColumns() {
    std::vector<std::string> columns;
    for (const std::string& name : recordFieldNames()) {
        columns.push_back(name);
        if (isTimeField(name)) columns.push_back(name + kLocalSuffix);
    }
    return columns;
}

std::string recordsCsv(const std::vector<StoredRecord>& records, char separator) {
    std::string out = kByteOrderMark;
    appendRow(out, csvColumns(), separator);
    for (const StoredRecord& r : records) appendRow(out, rowOf(r.fields, separator), separator);
    return out;
}

std::string recordsJsonLines(const std::vector<StoredRecord>& records) {
    std::string out;
    // The stored text, not `fields` written anew, so spacing and number forms stay as they were.
    for (const StoredRecord& r : records) out += r.text + "\n";
    return out;
}

}  // namespace ardel
