// One service record: an update attempt as a technician is asked about it afterwards (which
// logger, which firmware, when, on which bench, with what result). Kept as one JSON object per
// line; kRecordSchema goes up whenever a field changes its meaning or goes away.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/LoggerIdentity.h"
#include "frontend/RecordTime.h"
#include "link/AdapterIdentity.h"

namespace ardel {

constexpr int kRecordSchema = 1;

struct RecordImage {
    bool fromFile = false;  // else the embedded images
    std::optional<uint16_t> imageClass;
    std::optional<std::string> version;  // "3.80", as the log names the image
    std::string path;                    // an update file's name as given
    std::optional<std::string> sha256;   // an update file's; none when it could not be read again
};

struct LoggerAfterRestart {
    uint16_t deviceClass = 0;
    uint16_t version = 0;
};

struct RecordOutcome {
    int code = 0;      // 0 for success
    std::string text;  // the text the run ended with
    int exitStatus = 0;
};

struct ServiceRecord {
    std::string id;  // a random UUID
    RecordTime started, finished;
    std::chrono::milliseconds duration{0};
    std::string program;  // ardel33-update, ardel33-cli
    std::string platform;
    std::string programVersion;
    std::string host, user;
    std::string port;  // as the user named it
    std::optional<AdapterIdentity> adapter;
    LoggerIdentity before;  // what the runs learned before the first programming
    RecordImage image;
    std::optional<LoggerAfterRestart> after;
    RecordOutcome outcome;
    int restarts = 0;
    int linesProgrammed = 0;  // in the attempt's last run: a restart programs from the first line again
    bool readInfoOnly = false;
    std::string note;
};

// The record's line in the records file, without the line end.
std::string recordLine(const ServiceRecord& record);

// Every field of a record in the order of its line, nested ones flattened ("logger_before.version").
const std::vector<std::string>& recordFieldNames();

// What the log says when a record could not be written.
std::string recordNotWrittenText(const std::string& reason);

}  // namespace ardel
