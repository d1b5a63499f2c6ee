// Reads from a simulated logger at 9600 baud, on its pseudo-terminal and behind its simulated
// USB–serial adapter, whose packets bring the end of every answer up to its latency timer late.
// Once the port has seen the line's pace, a read sleeps until its answer can be complete; these
// check what that sleep must never cost: every answer whole that came before its deadline, no
// wake-up per character, a missing answer ended by the deadline counted from the read's start, what came by
// the deadline returned, and a signal during the sleep changing nothing.
#include <csignal>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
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

// A read that woke for every character would make about 139 switches for a data line; sleeping
// through the answer leaves one or two, a few more when a loaded machine delays the logger.
constexpr long kMostSwitchesPerExchange = 10;
// A read that ran on past its deadline to sleep for an answer's line time would end some 290 ms
// late: far beyond this, which only a stalled machine reaches.
constexpr Millis kDeadlineMargin{200};
constexpr Millis kHangGuard{3000};  // only catches a simulator that never answers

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

struct Exchange {
    bool ok = false;
    std::string answer;
    Clock::duration took{};  // of the read
    long switches = 0;       // voluntary context switches of the read
    // The simulator's last byte went out before the read's deadline: a loaded machine can
    // delay the simulator's thread past it, and then only what came in time is the answer.
    bool cameInTime = false;
};

// A logger in its bootloader at the line's pace; items count from 0 (the start request).
class PacedLogger {
public:
    explicit PacedLogger(sim::SimOptions o) {
        o.startInBootloader = true;
        o.paced = true;
        logger_ = std::make_unique<sim::SimLogger>(o);
        port_ = openComPort(logger_->slavePath(), 9600);
    }
    bool open() const { return port_ != nullptr; }

    // One exchange as the worker makes it, once the answers before it are all out (a late
    // one's rest must not run into this one).
    Exchange exchange(const std::string& request, size_t answerLength) {
        waitForAnswersOut(answered_);
        Exchange e;
        size_t written = 0, received = 0;
        e.answer.assign(answerLength, '\0');
        EXPECT_TRUE(port_->clearError() && port_->purge());
        EXPECT_TRUE(port_->write(reinterpret_cast<const uint8_t*>(request.data()), request.size(), written));
        const long before = voluntarySwitches();
        const auto start = Clock::now();
        e.ok = port_->read(reinterpret_cast<uint8_t*>(e.answer.data()), answerLength, received);
        e.took = Clock::now() - start;
        e.switches = voluntarySwitches() - before;
        e.answer.resize(received);
        const auto out = logger_->answersOut();
        e.cameInTime = out.size() > answered_ && out[answered_].written < start + Millis(readTimeoutMs(answerLength));
        ++answered_;
        return e;
    }
    Exchange startRequest() {
        return exchange(requestLine(request::kStartGen23, 0), static_cast<size_t>(recordLineLength(1)));
    }
    Exchange line(int i) {
        const std::string l = dataLine(static_cast<uint16_t>(0x0200 + i));
        return exchange(l, l.size());
    }
    Exchange identify() {
        const CommandFrame f = makeFrame(command::kIdentify);
        return exchange(std::string(f.begin(), f.end()), kFrameSize);
    }

private:
    void waitForAnswersOut(size_t count) const {
        const auto giveUp = Clock::now() + kHangGuard;
        while (logger_->answersOut().size() < count && Clock::now() < giveUp) std::this_thread::sleep_for(Millis(1));
    }

    std::unique_ptr<sim::SimLogger> logger_;
    PortHandle port_;
    size_t answered_ = 0;  // answers the simulator is to send, the exchange under way excluded
};

struct AdapterCase {
    const char* name;
    int latencyMs;  // 0: none, the logger's characters straight on the pseudo-terminal
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class PacedReadTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(PacedReadTest, EveryAnswerIsWholeWithinItsTimeOutWithoutAWakeUpPerCharacter) {
    sim::SimOptions o;
    o.adapterLatencyMs = GetParam().latencyMs;
    PacedLogger logger(o);
    ASSERT_TRUE(logger.open());
    ASSERT_EQ(logger.startRequest().answer.size(), static_cast<size_t>(recordLineLength(1)));

    const int exchanges = 2 * AnswerPacing::kCheckEvery + 2;  // the regular looks without a sleep included
    long switches = 0;
    for (int i = 0; i < exchanges; ++i) {
        const Exchange e = logger.line(i);
        const std::string line = dataLine(static_cast<uint16_t>(0x0200 + i));
        ASSERT_TRUE(e.ok) << "exchange " << i;
        if (e.cameInTime)
            EXPECT_EQ(e.answer, line) << "exchange " << i;
        else  // what came by the deadline
            EXPECT_EQ(e.answer, line.substr(0, e.answer.size())) << "exchange " << i;
        switches += e.switches;
    }
    EXPECT_LE(switches, kMostSwitchesPerExchange * exchanges);
}

// A frame's answer is complete some 190 ms before its deadline, even behind the slowest adapter:
// a read that slept on or waited for the deadline instead of taking it shows here, whatever else
// the machine is doing.
TEST_P(PacedReadTest, FramesAreTakenBeforeTheirDeadline) {
    sim::SimOptions o;
    o.adapterLatencyMs = GetParam().latencyMs;
    PacedLogger logger(o);
    ASSERT_TRUE(logger.open());
    for (int i = 0; i < 2 * AnswerPacing::kCheckEvery + 1; ++i) {
        const Exchange e = logger.identify();
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(e.answer.size(), static_cast<size_t>(kFrameSize)) << "exchange " << i;
        EXPECT_LT(e.took, Millis(readTimeoutMs(kFrameSize))) << "exchange " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, PacedReadTest,
                         ::testing::Values(AdapterCase{"straight on the line", 0},
                                           AdapterCase{"the adapters default 16 ms", 16},
                                           AdapterCase{"low latency 1 ms", 1}),
                         [](const auto& info) { return caseName(info.param.name); });

// The faulty answer comes after a few whole ones, once the read sleeps before it looks: the
// sleep must not push the deadline back, or every retry of a silent logger would take longer.
constexpr int kFaultyItem = 4;  // the start request, then three data lines

struct FaultCase {
    const char* name;
    sim::Fault::Kind fault;
    size_t expected;  // characters the read returns at its deadline
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PacedFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PacedFaultTest, WhatCameByTheDeadlineIsTheAnswer) {
    sim::SimOptions o;
    o.faults[kFaultyItem] = sim::Fault(GetParam().fault);
    PacedLogger logger(o);
    ASSERT_TRUE(logger.open());
    logger.startRequest();
    for (int i = 0; i + 1 < kFaultyItem; ++i) ASSERT_TRUE(logger.line(i).ok);

    const Exchange e = logger.line(kFaultyItem);
    const Millis deadline{readTimeoutMs(dataLine(0).size())};
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.answer.size(), GetParam().expected);
    EXPECT_GE(e.took, deadline);
    EXPECT_LT(e.took, deadline + kDeadlineMargin);
}

INSTANTIATE_TEST_SUITE_P(Faults, PacedFaultTest,
                         ::testing::Values(FaultCase{"no answer", sim::Fault::Drop, 0},
                                           FaultCase{"half an answer", sim::Fault::Truncate, 139 / 2}),
                         [](const auto& info) { return caseName(info.param.name); });

std::atomic<int> signalsSeen{0};
void countSignal(int) { ++signalsSeen; }

// A signal handler without SA_RESTART interrupts a sleep as it does a poll.
TEST(PacedSignalTest, ASignalDuringTheSleepChangesNothing) {
    struct sigaction sa {}, previous{};
    sa.sa_handler = countSignal;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &sa, &previous), 0);
    signalsSeen = 0;

    PacedLogger logger({});
    ASSERT_TRUE(logger.open());
    logger.startRequest();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(logger.line(i).ok);
    const pthread_t reader = ::pthread_self();
    // Halfway through the line time of the exchange, while the read sleeps.
    std::thread poke([reader] {
        std::this_thread::sleep_for(Millis(150));
        ::pthread_kill(reader, SIGUSR1);
    });
    const Exchange e = logger.line(2);
    poke.join();
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(signalsSeen.load(), 1);
    EXPECT_TRUE(e.ok);
    if (e.cameInTime) {
        EXPECT_EQ(e.answer, dataLine(0x0202));
    }
}

}  // namespace
}  // namespace ardel::test
