// Writing answers at their time, into a pipe, with time given by the test.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "sim/Outbox.h"
#include "tests/common/CaseName.h"

namespace ardel::sim {
namespace {

using namespace std::chrono_literals;
const TimePoint t0 = TimePoint() + 1h;

class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
    void TearDown() override {
        close(fds[0]);
        close(fds[1]);
    }
    std::string drain() {
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    int fds[2] = {-1, -1};
};

TEST_F(OutboxTest, UnpacedAnswerGoesWholeAtItsTime) {
    Outbox out(false);
    out.push("abc", t0 + 5ms, false);
    EXPECT_EQ(out.nextDeadline(), t0 + 5ms);
    EXPECT_EQ(out.writeDue(fds[1], t0), Outbox::Result::Ok);
    EXPECT_EQ(drain(), "");
    EXPECT_EQ(out.writeDue(fds[1], t0 + 5ms), Outbox::Result::Ok);
    EXPECT_EQ(drain(), "abc");
    EXPECT_FALSE(out.nextDeadline());
}

TEST_F(OutboxTest, PacedBytesFollowAnAbsoluteSchedule) {
    Outbox out(true);
    out.push("abcd", t0, false);
    out.writeDue(fds[1], t0);
    EXPECT_EQ(drain(), "");  // the first character is still on the line
    EXPECT_EQ(out.nextDeadline(), t0 + kCharTime);
    out.writeDue(fds[1], t0 + kCharTime);
    EXPECT_EQ(drain(), "a");
    out.writeDue(fds[1], t0 + 3 * kCharTime + 500us);  // a late wake-up catches up, no drift
    EXPECT_EQ(drain(), "bc");
    EXPECT_EQ(out.nextDeadline(), t0 + 4 * kCharTime);
}

TEST_F(OutboxTest, PacedAnswersDoNotOverlap) {
    Outbox out(true);
    out.push("ab", t0, false);
    out.push("cd", t0, false);  // ready at once, but the line is busy
    out.writeDue(fds[1], t0 + 2 * kCharTime);
    EXPECT_EQ(drain(), "ab");
    EXPECT_EQ(out.nextDeadline(), t0 + 3 * kCharTime);
}

TEST_F(OutboxTest, HangUpComesAfterTheLastByte) {
    Outbox out(false);
    out.push("echo", t0, true);
    out.push("never", t0, false);
    EXPECT_EQ(out.writeDue(fds[1], t0), Outbox::Result::HangUp);
    EXPECT_EQ(drain(), "echo");
}

TEST_F(OutboxTest, FullLineWaitsAndResumes) {
    Outbox out(false);
    std::string big(1 << 20, 'x');  // more than a pipe holds
    out.push(big, t0, false);
    EXPECT_EQ(out.writeDue(fds[1], t0), Outbox::Result::Ok);
    EXPECT_TRUE(out.blocked());
    EXPECT_FALSE(out.nextDeadline());
    size_t got = 0;
    while (out.blocked()) {
        got += drain().size();
        out.writeDue(fds[1], t0);
    }
    while (got < big.size()) {
        std::string more = drain();
        ASSERT_FALSE(more.empty());
        got += more.size();
    }
    EXPECT_EQ(got, big.size());
}

TEST_F(OutboxTest, ClosedLineFails) {
    Outbox out(false);
    close(fds[0]);
    fds[0] = open("/dev/null", O_RDONLY);
    out.push("x", t0, false);
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(out.writeDue(fds[1], t0), Outbox::Result::Failed);
}

// ---- behind a USB adapter: packets, with the latency timer's beat counted from t0 ----

struct PacketCase {
    const char* name;
    bool paced;
    int latencyMs;
    // What the logger sends: bytes, and when they start (ms after t0).
    std::vector<std::pair<size_t, double>> answers;
    // The packets: ms after t0, and size.
    std::vector<std::pair<double, size_t>> packets;
};

void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

TimePoint msAfterT0(double ms) {
    return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

class AdapterOutboxTest : public OutboxTest, public ::testing::WithParamInterface<PacketCase> {};

// The bytes reach the pipe only in the packets, each whole at its time, and in order.
TEST_P(AdapterOutboxTest, SendsThePacketsAtTheirTimes) {
    const PacketCase& c = GetParam();
    Outbox out(c.paced, AdapterPackets(std::chrono::milliseconds(c.latencyMs), t0));
    std::vector<std::pair<double, size_t>> seen;
    out.onPacket([&](TimePoint at, size_t size) {
        seen.emplace_back(std::chrono::duration<double, std::milli>(at - t0).count(), size);
    });
    std::string sent;
    for (const auto& [size, startMs] : c.answers) {
        std::string bytes;
        while (bytes.size() < size) bytes += static_cast<char>('a' + (sent.size() + bytes.size()) % 26);
        sent += bytes;
        out.push(bytes, msAfterT0(startMs), false);
    }
    std::string received;
    while (const auto due = out.nextDeadline()) {
        // Just before its time nothing comes; at its time the whole packet does (or two full ones).
        ASSERT_EQ(out.writeDue(fds[1], *due - 1us), Outbox::Result::Ok);
        EXPECT_EQ(drain(), "");
        const size_t packetsBefore = seen.size();
        ASSERT_EQ(out.writeDue(fds[1], *due), Outbox::Result::Ok);
        const std::string got = drain();
        size_t packetBytes = 0;
        for (size_t i = packetsBefore; i < seen.size(); ++i) packetBytes += seen[i].second;
        ASSERT_EQ(got.size(), packetBytes);
        received += got;
    }
    EXPECT_EQ(received, sent);
    ASSERT_EQ(seen.size(), c.packets.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].first, c.packets[i].first, 0.001) << "packet " << i;
        EXPECT_EQ(seen[i].second, c.packets[i].second) << "packet " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterOutboxTest,
    ::testing::Values(
        PacketCase{"a frame waits for the next beat", false, 16, {{8, 5}}, {{16, 8}}},
        PacketCase{"beats go on without data", false, 16, {{8, 50}}, {{64, 8}}},
        // Two full packets at once; the timer starts again with them.
        PacketCase{"a long answer in full packets and a rest", false, 16, {{139, 5}}, {{5, 62}, {5, 62}, {21, 15}}},
        PacketCase{"a full packet restarts the timer", false, 16, {{62, 5}, {1, 10}}, {{5, 62}, {21, 1}}},
        // Characters at 1.0417 ms from 10 ms: five are in by 16 ms, the other three by 32 ms.
        PacketCase{"a paced frame across a beat", true, 16, {{8, 10}}, {{16, 5}, {32, 3}}},
        PacketCase{"at 1 ms each character goes alone", true, 1, {{3, 0.5}}, {{2, 1}, {3, 1}, {4, 1}}},
        // 80 characters from 0 ms: the 62nd is in at 64.58 ms, before the beat at 80 ms.
        PacketCase{
            "a paced answer fills a packet before the beat", true, 100, {{80, 0}}, {{64.583, 62}, {164.583, 18}}},
        PacketCase{"answers back to back share a packet", false, 16, {{4, 3}, {4, 9}}, {{16, 8}}}),
    [](const auto& info) { return ardel::test::caseName(info.param.name); });

TEST_F(OutboxTest, AdapterCutsTheLineAfterThePacketWithTheLastByte) {
    Outbox out(false, AdapterPackets(16ms, t0));
    out.push("echo", t0 + 1ms, true);
    out.push("never", t0 + 2ms, false);
    EXPECT_EQ(out.nextDeadline(), t0 + 16ms);
    EXPECT_EQ(out.writeDue(fds[1], t0 + 16ms), Outbox::Result::HangUp);
    EXPECT_EQ(drain(), "echo");
}

}  // namespace
}  // namespace ardel::sim
