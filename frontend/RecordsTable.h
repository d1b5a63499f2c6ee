// The service records as both windows show them: the few fields a technician reads at a glance
// (the CSV export has every field), newest first, and a line that says where they come from and
// what the table leaves out.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/RecordsReader.h"

namespace ardel {

constexpr int kRecordsColumns = 9;
constexpr std::array<std::string_view, kRecordsColumns> kRecordsColumnTitles = {
    "Started", "Port", "Adapter", "Logger before", "Image", "Logger after", "Outcome", "Restarts", "Note"};

using RecordsRow = std::array<std::string, kRecordsColumns>;

// Started (local time), port, the adapter's serial number, the logger's class and version before
// ("bootloader 3.0" for one found in its bootloader), the image's version ("(file)" after it for
// an update file), the version after the restart, outcome code and text, restarts, and the note
// on one line. A field the attempt did not reach is empty.
RecordsRow recordsRow(const StoredRecord& record);

// Newest start first; records that started at the same moment, the later line first.
std::vector<RecordsRow> recordsRows(const std::vector<StoredRecord>& records);

struct RecordsTable {
    std::vector<StoredRecord> records;  // in the order of the file: what "Save as CSV..." writes
    std::vector<RecordsRow> rows;       // newest first
    std::string status;                 // how many, from which file, and the lines skipped
};

// The records file read now. No file yet, or one that cannot be read, is an empty table whose
// status says so.
RecordsTable recordsTableOf(const std::string& file);

}  // namespace ardel
