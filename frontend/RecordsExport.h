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

// The records that started at or after `since`; all without it.
std::vector<StoredRecord> recordsSince(const std::vector<StoredRecord>& records, std::optional<RecordTime> since);

// The CSV columns: the record's fields, each time followed by its local time ("started_local").
std::vector<std::string> csvColumns();

// A header line and one line per record. With ';' as separator (spreadsheets set up for a
// decimal comma) the fractional seconds take a decimal comma too.
std::string recordsCsv(const std::vector<StoredRecord>& records, char separator = ',');

// The records' lines as they are stored.
std::string recordsJsonLines(const std::vector<StoredRecord>& records);

}  // namespace ardel
