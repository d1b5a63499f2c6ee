// "Save as CSV..." in the service records' table: the save dialog, then the bytes that
// "ardel33-cli --records-export csv" prints, or why they could not be written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/RecordsReader.h"

namespace ardel {

// What the table takes from the window that opened it.
struct RecordsSaving {
    std::function<std::string(const std::string& suggestedName)> chooseFile;  // UTF-8; empty: cancelled
    std::function<void(const std::string& text)> tell;                        // the information box
};

// Writes `bytes` as they are (CR LF stays CR LF) to `file` (UTF-8 name), replacing it; why
// not, when they could not be written.
std::optional<std::string> writeFileBytes(const std::string& file, const std::string& bytes);

// The dialog, then the records' CSV; a failure told with its reason. Cancelled: nothing.
void saveRecordsClicked(const std::vector<StoredRecord>& records, const RecordsSaving& saving);

}  // namespace ardel
