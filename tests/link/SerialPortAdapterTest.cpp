// Reads through a simulated USB–serial adapter, whose packets bring the end of every answer up to
// its latency timer late: every answer is read whole, well within its time-out (a short one
// would be retried), soon after its last packet, with about one wake-up per exchange.
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "link/AnswerPacing.h"
#include "link/CommandFrame.h"
#include "link/uFlash.h"
#include "link/uRS232.h"
#include "sim/SimLogger.h"
#include "tests/common/CaseName.h"

namespace ardel::test {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Generous on a loaded machine: a read ends this soon after the packet that completed it ...
constexpr Millis kMedianAfterPacket{5};
// ... and wakes no more often than this per exchange, both as the median of the exchanges.
constexpr long kMedianWakeUps = 2;

std::string dataLine(uint16_t address) {
    RecordBuffer rec;
    rec.count = kMaxRecordData;
    rec.addressHigh = static_cast<uint8_t>(address >> 8);
    rec.addressLow = static_cast<uint8_t>(address);
    rec.type = record::kData;
    for (int i = 0; i < kMaxRecordData; ++i) rec.data[i] = static_cast<uint8_t>(address + i * 7);
    std::string line;
    buildLine(rec, line);
    return line;
}

long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct AdapterCase {
    const char* name;
    int latencyMs;
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class AdapterReadTest : public ::testing::TestWithParam<AdapterCase> {
protected:
    void SetUp() override {
        sim::SimOptions o;
        o.startInBootloader = true;
        o.paced = true;
        o.adapterLatencyMs = GetParam().latencyMs;
        logger = std::make_unique<sim::SimLogger>(o);
        port = openComPort(logger->slavePath(), 9600);
        ASSERT_NE(port, nullptr);
    }

    // One exchange as the worker makes it; the answer as read, and how long the read took.
    std::string exchange(const std::string& request, size_t answerLength, Clock::duration& took) {
        size_t written = 0, received = 0;
        std::string answer(answerLength, '\0');
        EXPECT_TRUE(port->clearError() && port->purge());
        EXPECT_TRUE(port->write(reinterpret_cast<const uint8_t*>(request.data()), request.size(), written));
        const auto start = Clock::now();
        EXPECT_TRUE(port->read(reinterpret_cast<uint8_t*>(answer.data()), answerLength, received));
        took = Clock::now() - start;
        answer.resize(received);
        return answer;
    }

    std::unique_ptr<sim::SimLogger> logger;
    PortHandle port;
};

TEST_P(AdapterReadTest, EveryAnswerIsWholeAndTakenSoonAfterItsLastPacket) {
    Clock::duration took{};
    const size_t startAnswer = static_cast<size_t>(recordLineLength(1));
    ASSERT_EQ(exchange(requestLine(request::kStartGen23, 0), startAnswer, took).size(), startAnswer);

    std::vector<Clock::duration> afterPacket;
    std::vector<long> wakeUps;
    for (int i = 0; i < 2 * AnswerPacing::kCheckEvery + 2; ++i) {
        const std::string line = dataLine(static_cast<uint16_t>(0x0200 + i));
        const long before = voluntarySwitches();
        ASSERT_EQ(exchange(line, line.size(), took), line) << "exchange " << i;
        wakeUps.push_back(voluntarySwitches() - before);
        const auto ended = Clock::now();
        EXPECT_LT(took, Millis(readTimeoutMs(line.size()))) << "exchange " << i;
        afterPacket.push_back(ended - logger->packets().back().at);
    }
    EXPECT_LT(median(afterPacket), kMedianAfterPacket);
    EXPECT_LE(median(wakeUps), kMedianWakeUps);
}

INSTANTIATE_TEST_SUITE_P(Latencies, AdapterReadTest,
                         ::testing::Values(AdapterCase{"the adapters default 16 ms", 16},
                                           AdapterCase{"low latency 1 ms", 1}),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
}  // namespace ardel::test
