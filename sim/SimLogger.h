// A simulated ARDEL logger on a pseudo-terminal: application, bootloader, flash, faults.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/AnswerLog.h"
#include "sim/PacketLog.h"

namespace ardel::sim {

// What goes wrong with the answer to one exchange.
struct Fault {
    enum Kind {
        Drop,           // no answer
        BadCrc,         // CRC byte / checksum pair wrong
        Truncate,       // only the first half of the answer
        Delay,          // the answer after delayMs
        Garbage,        // a few junk bytes before the answer
        ExceptionFlag,  // status 0x20 in a frame answer (CRC valid)
    };
    Fault(Kind k = Drop, int delay = 0) : kind(k), delayMs(delay) {}
    Kind kind;
    int delayMs;  // Delay only
};

struct SimOptions {
    // Identity.
    uint16_t appClass = 26133;
    uint16_t appVersion = 0x0350;
    int bootloaderGeneration = 3;  // 1, 2 or 3
    uint16_t bootloaderVersion = 0;
    uint16_t platform = 15;
    uint16_t print = 19;
    uint16_t info = 0;
    uint16_t updateClass = 26133;    // stored low byte first in the update-information block
    bool startInBootloader = false;  // as left by an interrupted update: no valid application
    uint16_t imageClass = 26133;     // class of the application after a complete programming
    std::optional<uint16_t> imageVersion;  // ... and its version; none: appVersion stays

    // Faults. Exchange n is the n-th item received (from 0, wake-up frames included).
    bool silent = false;  // never answers
    std::map<int, Fault> faults;
    std::set<int> badCrcOn;  // shorthands, merged into faults
    std::set<int> dropAnswerOn;
    std::set<int> exceptionFlagOn;
    std::optional<int> wrongEchoLine;           // data line index (in order received) echoed wrongly
    bool wrongEchoAlways = false;               // ... every time that block is sent, not just once
    bool wrongEchoNamesOtherBlock = false;      // ... with the right data under another address
    std::optional<int> hangUpAfterLine;         // close the master after echoing this data line
    std::optional<uint16_t> classAfterRestart;  // run this class after finishing instead of imageClass
    int restartMs = 0;                          // deaf and silent this long after the finish request
    bool paced = false;                         // 1.0417 ms per character both ways
    int adapterLatencyMs = 0;                   // answers in USB packets with this latency timer; 0: none
    int programDelayMs = 0;                     // per data line
    std::string transcriptPath;                 // everything received, one item per line
    std::string timedTranscriptPath;            // ... each with when it was complete
    std::string packetLogPath;                  // the adapter's packets, one per line
    std::string answerLogPath;                  // when each answer's last byte went out, one per line
    std::string linkPath;                       // symlink to the slave, kept up to date, removed at the end
};

class SimLogger {
public:
    explicit SimLogger(SimOptions options = {});  // throws std::system_error when no pty can be opened
    ~SimLogger();                                 // stops the thread, closes the pty
    SimLogger(const SimLogger&) = delete;
    SimLogger& operator=(const SimLogger&) = delete;

    std::string slavePath() const;

    // Flash content: block/address field -> 64 data bytes programmed.
    std::map<uint16_t, std::vector<uint8_t>> flash() const;
    // Address fields of the data lines, in the order they were programmed (all runs).
    std::vector<uint16_t> programOrder() const;
    // Received items, as the transcript writes them (frames in hex, lines as text).
    std::vector<std::string> transcript() const;
    // The packets the simulated adapter sent (adapterLatencyMs only), in order.
    std::vector<PacketRecord> packets() const;
    // The answers that went out whole, in order.
    std::vector<AnswerOut> answersOut() const;
    bool inBootloader() const;
    uint16_t applicationClass() const;
    // True once the master was closed by a hang-up fault.
    bool hungUp() const;

    // A fresh pty pair after a hang-up; the logger's state (flash, mode) stays.
    void reconnect();
    // The logger taken off the cable (it hears and answers nothing; the port stays) and put on it
    // again; swapLogger() puts another one there, as the options describe it, with an empty flash.
    void setOnCable(bool on);
    void swapLogger();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ardel::sim
