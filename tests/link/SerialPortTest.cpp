// Data flow and read time-outs of an open port, on a real pseudo-terminal.
#include <atomic>
#include <csignal>
#include <ctime>
#include <numeric>
#include <ostream>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/uRS232.h"
#include "tests/link/OpenPortFixture.h"
#include "tests/link/PtyPair.h"

namespace ardel::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBaud = 9600;
constexpr Millis kHangGuard{3000};  // only catches a read that never ends

using SerialPortTest = OpenPortTest;

std::vector<uint8_t> allByteValues() {
    std::vector<uint8_t> v(256);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Every byte value crosses unchanged both ways: no CR/LF mapping, no echo, no
// XON/XOFF, no signal characters, no eighth bit stripped.
TEST_F(SerialPortTest, AllByteValuesCrossUnchangedBothWays) {
    const auto bytes = allByteValues();
    size_t written = 0;
    ASSERT_TRUE(port->write(bytes.data(), bytes.size(), written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(pty.receive(bytes.size(), kHangGuard), bytes);

    pty.send(bytes);
    std::vector<uint8_t> got(bytes.size());
    size_t received = 0;
    ASSERT_TRUE(port->read(got.data(), got.size(), received));
    ASSERT_EQ(received, bytes.size());
    EXPECT_EQ(got, bytes);
    // Nothing was echoed back to the sender.
    EXPECT_TRUE(pty.receive(1, Millis(50)).empty());
}

TEST_F(SerialPortTest, LineIsRaw8N1AtRequestedSpeed) {
    // A second descriptor only to look: the kernel keeps one line state per tty.
    const int fd = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&tio), B9600);
    EXPECT_EQ(::cfgetispeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(SerialPortTest, ReadReturnsAsSoonAsRequestedBytesArrive) {
    constexpr size_t kCount = 1000;  // deadline 1200 ms; the bytes are all there after ~50 ms
    std::thread trickle([&] {
        for (size_t i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(Millis(5));
            pty.send(std::vector<uint8_t>(kCount / 10, static_cast<uint8_t>(i)));
        }
    });
    std::vector<uint8_t> got(kCount);
    size_t received = 0;
    const auto start = Clock::now();
    const bool ok = port->read(got.data(), got.size(), received);
    const auto took = elapsedSince(start);
    trickle.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(received, kCount);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[kCount - 1], 9);
    EXPECT_LT(took, Millis(readTimeoutMs(kCount) / 2)) << "waited for the deadline";
}

// Slack above a read's deadline on a loaded machine; far below the deadline's own size.
constexpr Millis kDeadlineSlack{300};

struct ShortReadCase {
    size_t arrived;
    size_t requested;
    int deadlineMs;  // written out: 1 ms per requested byte + 200 ms, not computed by the code under test
};

void PrintTo(const ShortReadCase& c, std::ostream* os) { *os << c.arrived << " of " << c.requested << " bytes"; }

class ShortReadTest : public SerialPortTest, public ::testing::WithParamInterface<ShortReadCase> {};

// Fewer bytes than requested: the read ends at (n + 200) ms with what came; that is a
// short read, not a failure.
TEST_P(ShortReadTest, ReturnsWhatArrivedAtTheDeadline) {
    const auto [arrived, requested, deadlineMs] = GetParam();
    pty.send(std::vector<uint8_t>(arrived, 0x5A));
    std::vector<uint8_t> got(requested);
    size_t received = 99;
    const auto start = Clock::now();
    ASSERT_TRUE(port->read(got.data(), got.size(), received));
    const auto took = elapsedSince(start);
    EXPECT_EQ(received, arrived);
    EXPECT_GE(took, Millis(deadlineMs));
    EXPECT_LT(took, Millis(deadlineMs) + kDeadlineSlack);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortReadTest,
                         ::testing::Values(ShortReadCase{0, 8, 208}, ShortReadCase{3, 8, 208}, ShortReadCase{0, 1, 201},
                                           ShortReadCase{138, 139, 339}));

// A waiting read sleeps in the kernel: a busy loop would burn about as much CPU as it waits.
TEST_F(SerialPortTest, WaitingReadDoesNotSpin) {
    timespec before{}, after{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    uint8_t buf[8];
    size_t received = 0;
    ASSERT_TRUE(port->read(buf, sizeof buf, received));
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    const double cpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_EQ(received, 0u);
    EXPECT_LT(cpuMs, readTimeoutMs(sizeof buf) / 4.0);
}

TEST_F(SerialPortTest, PurgeDropsReceivedBytes) {
    pty.send({1, 2, 3, 4});
    // Wait, through a second descriptor, until the bytes sit in the slave's input queue.
    const int observer = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    pollfd p{observer, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(kHangGuard.count()));
    ::close(observer);
    ASSERT_EQ(ready, 1);
    ASSERT_TRUE(port->purge());
    pty.send({7});
    uint8_t buf[4];
    size_t received = 0;
    ASSERT_TRUE(port->read(buf, sizeof buf, received));
    ASSERT_EQ(received, 1u);
    EXPECT_EQ(buf[0], 7);
}

TEST_F(SerialPortTest, ClearErrorSucceedsOnALivePort) { EXPECT_TRUE(port->clearError()); }

std::atomic<int> signalsSeen{0};
void countSignal(int) { ++signalsSeen; }

// A signal handler installed without SA_RESTART makes poll fail with EINTR.
class InterruptedReadTest : public SerialPortTest {
protected:
    void SetUp() override {
        SerialPortTest::SetUp();
        struct sigaction sa {};
        sa.sa_handler = countSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        ASSERT_EQ(::sigaction(SIGUSR1, &sa, &previous), 0);
        signalsSeen = 0;
    }
    void TearDown() override { ::sigaction(SIGUSR1, &previous, nullptr); }

    // Runs a read of `count` bytes while `during` pokes at the reader thread.
    template <typename F>
    std::pair<bool, Millis> readWhile(size_t count, size_t& received, F during) {
        std::vector<uint8_t> got(count);
        const pthread_t reader = ::pthread_self();
        std::thread helper([&] { during(reader); });
        const auto start = Clock::now();
        const bool ok = port->read(got.data(), count, received);
        const auto took = elapsedSince(start);
        helper.join();
        return {ok, took};
    }
    struct sigaction previous {};
};

TEST_F(InterruptedReadTest, SignalDoesNotCutTheWaitShort) {
    pty.send({1, 2, 3});
    size_t received = 0;
    const auto [ok, took] = readWhile(8, received, [](pthread_t reader) {
        std::this_thread::sleep_for(Millis(50));
        ::pthread_kill(reader, SIGUSR1);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(signalsSeen.load(), 1);
    EXPECT_EQ(received, 3u);
    EXPECT_GE(took, Millis(readTimeoutMs(8)));
}

TEST_F(InterruptedReadTest, BytesAfterASignalStillCompleteTheRead) {
    size_t received = 0;
    const auto [ok, took] = readWhile(8, received, [&](pthread_t reader) {
        pty.send({1, 2});
        std::this_thread::sleep_for(Millis(30));
        ::pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(Millis(30));
        pty.send({3, 4, 5, 6, 7, 8});
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(signalsSeen.load(), 1);
    EXPECT_EQ(received, 8u);
    EXPECT_LT(took, kHangGuard);
}

}  // namespace
}  // namespace ardel::test
