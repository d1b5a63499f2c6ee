// The records for other programs: CSV that opens in a spreadsheet on both systems (RFC 4180,
// UTF-8 with a byte-order mark, CR LF, one column per field with the nested ones flattened as
// "logger_before.version", the times in UTC and beside them in local time), or JSON lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/RecordTime.h"
#include "frontend/RecordsReader.h"

namespace ardel {

// When the record's attempt started; none for a start that is no time.
std::optional<RecordTime> recordStart(const StoredRecord& record);

// The records that started at or after `since`; all without it.
std::vector<StoredRecord> recordsSince(const std::vector<StoredRecord>& records, std::optional<RecordTime> since);

// A field of a record as text ("logger_before.version" is the field "version" of the object
// "logger_before"); empty when it is null or missing. With ';' numbers take a decimal comma.
std::string recordFieldText(const nlohmann::ordered_json& fields, const std::string& name, char separator = ',');
// A time field ("started") in this computer's time zone; empty when it is no time.
std::string recordLocalTime(const nlohmann::ordered_json& fields, const std::string& name);

// The CSV columns: the record's fields, each time followed by its local time ("started_local").
std::vector<std::string> csvColumns();

// A header line and one line per record. With ';' as separator (spreadsheets set up for a
// decimal comma) the fractional seconds take a decimal comma too.
std::string recordsCsv(const std::vector<StoredRecord>& records, char separator = ',');

// The records' lines as they are stored.
std::string recordsJsonLines(const std::vector<StoredRecord>& records);

}  // namespace ardel
