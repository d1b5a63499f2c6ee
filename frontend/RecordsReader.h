// The records file read back: every line that is a whole service record, and the numbers of the
// lines that are not (a torn last line after a power cut, a line of something else), which
// readers skip.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ardel {

struct StoredRecord {
    size_t line = 0;   // counted from 1
    std::string text;  // the line as it is stored
    nlohmann::ordered_json fields;
};

struct RecordsRead {
    std::vector<StoredRecord> records;  // in the order of the file: oldest first
    std::vector<size_t> skipped;        // line numbers of the lines that are no record
};

RecordsRead parseRecords(std::string_view content);

// Throws InputError when the file cannot be read (the caller adds its name).
RecordsRead readRecords(const std::string& file);

// No records file yet is no failure: nothing has been recorded on this computer. UTF-8 name.
bool recordsFileExists(const std::string& file);

// "skipped 2 lines that are no whole service record (torn or foreign): 4, 7"
std::string skippedLinesText(const std::vector<size_t>& lines);

}  // namespace ardel
