// The records file: one service record per line, appended and never rewritten. Several programs
// may append at once (several ardel33-cli on one bench): each line goes in whole, under an
// exclusive lock that is waited for at most kRecordLockWait, and is on the disk when the append
// returns. A power cut leaves at most a torn last line, which readers skip; the next append ends
// that line first, so that the new record stays whole.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ardel {

constexpr auto kRecordLockWait = std::chrono::seconds(2);

// Appends `line` and its line end to `file` (UTF-8 name), creating the file. Why it was not
// written, when it was not; a line that could not be written whole is taken back.
std::optional<std::string> appendRecordLine(const std::string& file, const std::string& line);

// Makes the folder that is to hold `file`; why not, when it cannot be made.
std::optional<std::string> makeRecordsFolder(const std::string& file);

}  // namespace ardel
