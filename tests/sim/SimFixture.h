// A simulator with the updater's end of its pty open, and the updater's requests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "SlavePort.h"
#include "link/CommandFrame.h"
#include "link/uFlash.h"
#include "sim/SimLogger.h"

namespace ardel::sim::test {

// A 64-byte data record whose bytes depend on address and seed.
inline std::string dataLine(uint16_t address, uint8_t seed = 0) {
    RecordBuffer rec;
    rec.count = kMaxRecordData;
    rec.addressHigh = static_cast<uint8_t>(address >> 8);
    rec.addressLow = static_cast<uint8_t>(address);
    rec.type = record::kData;
    // Only the low byte of the sum is kept: block 0x0201 with seed 0 starts 01, 08, 0F. Blocks
    // 0x0200 and 0x1000 therefore carry the same data under one seed and differ in the address
    // alone.
    for (int i = 0; i < kMaxRecordData; ++i) rec.data[i] = static_cast<uint8_t>(address + seed + i * 7);
    std::string line;
    buildLine(rec, line);
    return line;
}

inline bool frameCrcValid(const std::string& answer) {
    // The length comes first, so an empty or cut answer gives false and byte 7 is not touched. The
    // cast keeps a CRC of 0x80 or more from turning negative where char is signed.
    return answer.size() == kFrameSize &&
           crc8(reinterpret_cast<const uint8_t*>(answer.data()), kFrameSize - 1) == static_cast<uint8_t>(answer[7]);
}

inline uint16_t answerWord(const std::string& answer, size_t at) {
    return makeWord(static_cast<uint8_t>(answer[at]), static_cast<uint8_t>(answer[at + 1]));
}

class SimTest : public ::testing::Test {
protected:
    // The simulator must exist before the port, which opens the path it reports.
    void start(SimOptions options = {}) {
        port.reset();
        sim = std::make_unique<SimLogger>(std::move(options));
        port = std::make_unique<SlavePort>(sim->slavePath());
    }
    std::string identify() { return port->exchange(makeFrame(command::kIdentify)); }
    uint16_t identifyClass() {
        std::string a = identify();
        EXPECT_TRUE(frameCrcValid(a));
        // A wrong length gives 0, so the caller's comparison fails as well instead of reading past
        // the end.
        return a.size() == kFrameSize ? answerWord(a, 2) : 0;
    }
    void enterBootloader() { port->send(makeFrame(command::kEnterBootloader, kEnterBootloaderGuard)); }
    // answerCount is the number of data bytes, not characters. Too high a count waits out the 3 s
    // limit; too low a one leaves characters for the next read.
    std::string request(uint8_t code, uint16_t address, int answerCount) {
        return port->exchange(requestLine(code, address), static_cast<size_t>(recordLineLength(answerCount)));
    }
    std::string program(const std::string& line) { return port->exchange(line, line.size()); }
    void finish() { port->send(requestLine(request::kFinishGen23, 0)); }

    // Members go in reverse order, so the port closes before its simulator ends.
    std::unique_ptr<SimLogger> sim;
    std::unique_ptr<SlavePort> port;
};

}  // namespace ardel::sim::test
