// A simulated ARDEL logger on a pseudo-terminal: application, bootloader, flash, faults.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ardel::sim {

struct SimOptions {
    // Identity.
    uint16_t appClass = 26133;
    uint16_t appVersion = 0x0350;
    int bootloaderGeneration = 3;     // 1, 2 or 3
    uint16_t bootloaderVersion = 0;
    uint16_t platform = 15;
    uint16_t print = 19;
    uint16_t info = 0;
    uint16_t updateClass = 26133;     // stored low byte first in the update-information block
    bool startInBootloader = false;

    // Faults. Exchange numbers count every answer the logger would give, from 0.
    bool silent = false;                       // never answers
    std::set<int> badCrcOn;                    // answers with a wrong CRC / checksum
    std::set<int> dropAnswerOn;                // no answer
    std::set<int> exceptionFlagOn;             // status bit 0x20 in a frame answer
    std::optional<int> wrongEchoLine;          // data line index (in order received) echoed wrongly
    bool wrongEchoAlways = false;              // ... on every attempt, not just once
    std::optional<int> hangUpAfterLine;        // close the master after echoing this data line
    std::optional<uint16_t> classAfterRestart; // report this class after finishing instead of the image's
    bool paced = false;                        // 1.0417 ms per character both ways
    int programDelayMs = 0;                    // per data line
    std::string transcriptPath;                // everything received, one item per line
};

class SimLogger {
public:
    explicit SimLogger(SimOptions options = {});
    ~SimLogger();  // stops the thread, closes the pty
    SimLogger(const SimLogger&) = delete;
    SimLogger& operator=(const SimLogger&) = delete;

    const std::string& slavePath() const;

    // Flash content: block/address field -> 64 data bytes programmed.
    std::map<uint16_t, std::vector<uint8_t>> flash() const;
    // Address fields of the data lines, in the order they were programmed (all runs).
    std::vector<uint16_t> programOrder() const;
    // Received items, as the transcript writes them (frames in hex, lines as text).
    std::vector<std::string> transcript() const;
    bool inBootloader() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ardel::sim
