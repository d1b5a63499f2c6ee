// Times in the service records: ISO 8601 in UTC with milliseconds, the local time beside them in
// the export, and the dates a technician types for --since.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ardel {

using RecordClock = std::chrono::system_clock;
using RecordTime = std::chrono::time_point<RecordClock, std::chrono::milliseconds>;

RecordTime recordTimeNow();

// "2021-05-04T10:52:20.123Z"
std::string utcTimestamp(RecordTime t);
// The same text back; none for anything else.
std::optional<RecordTime> parseUtcTimestamp(std::string_view text);

// "2021-05-04 12:52:20" in the computer's time zone: a form spreadsheets read as a date and time.
std::string localTimestamp(RecordTime t);

// An ISO 8601 date ("2021-05-04") or date and time ("2021-05-04T12:52", seconds and their
// fraction optional, "T" or a blank between), in local time unless it ends in "Z".
std::optional<RecordTime> parseDate(std::string_view text);

}  // namespace ardel
