// The logger's behaviour: application and bootloader, flash and update information.
// No I/O: one received item in, at most one answer out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/uFlash.h"
#include "sim/SimLogger.h"

namespace ardel::sim {

struct Answer {
    enum Kind { None, Frame, Line } kind = None;
    std::string bytes;
    int dataLine = -1;      // which data line received this answers (from 0), else -1
    bool restarts = false;  // the finish request: the logger restarts
};

class LoggerModel {
public:
    explicit LoggerModel(const SimOptions& options);

    Answer handle(std::string_view item);

    bool inBootloader() const { return bootloader_; }
    uint16_t applicationClass() const { return appClass_; }
    const std::map<uint16_t, std::vector<uint8_t>>& flash() const { return flash_; }
    const std::vector<uint16_t>& programOrder() const { return programOrder_; }

private:
    Answer handleFrame(std::string_view item);
    Answer handleLine(std::string_view item);
    Answer handleRequest(const RecordBuffer& rec);
    Answer handleDataLine(const RecordBuffer& rec, std::string_view line);
    Answer identifyAnswer() const;
    bool guardMatches(std::string_view frame) const;
    bool updateInfoLocation(uint16_t address) const;
    std::string echoOf(std::string_view line, uint16_t address, int index);
    void startProgramming();
    void restart();
    uint8_t startCode() const;
    uint8_t finishCode() const;

    SimOptions opt_;
    bool bootloader_;
    bool applicationValid_;
    uint16_t appClass_;
    uint16_t appVersion_;
    uint16_t updateClass_;
    std::map<uint16_t, std::vector<uint8_t>> flash_;
    std::vector<uint16_t> programOrder_;
    int dataLinesReceived_ = 0;
    std::optional<uint16_t> wrongEchoAddress_;
};

// An answer record line: type 0, the request's address, these data bytes.
std::string answerLine(uint16_t address, const std::vector<uint8_t>& data);

}  // namespace ardel::sim
