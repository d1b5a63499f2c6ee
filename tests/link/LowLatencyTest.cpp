// ASYNC_LOW_LATENCY on open and back on close, for every answer a driver gives: the calls go to
// a recording driver, since a pseudo-terminal has no serial flags; the port is a real pty.
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/LowLatency.h"
#include "link/uRS232.h"
#include "tests/common/CaseName.h"
#include "tests/link/PtyPair.h"

namespace ardel::test {
namespace {

constexpr int kBaud = 9600;
constexpr int kOtherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;  // must come through untouched

struct SerialInfoRequest {
    unsigned long request;
    int flags;  // as passed with TIOCSSERIAL; 0 for TIOCGSERIAL
    bool operator==(const SerialInfoRequest&) const = default;
};

void PrintTo(const SerialInfoRequest& r, std::ostream* os) {
    *os << (r.request == TIOCGSERIAL ? "get" : "set ") << (r.request == TIOCSSERIAL ? std::to_string(r.flags) : "");
}

// The driver behind the recording call: its flags, and the error each request gets (0: none).
struct Driver {
    int flags = 0;
    int getError = 0;
    int setError = 0;
    std::vector<SerialInfoRequest> requests;
} gDriver;

int recordingCall(int, unsigned long request, serial_struct* info) {
    const bool get = request == TIOCGSERIAL;
    gDriver.requests.push_back({request, get ? 0 : info->flags});
    if (const int error = get ? gDriver.getError : gDriver.setError) {
        errno = error;
        return -1;
    }
    if (get) {
        std::memset(info, 0, sizeof *info);
        info->flags = gDriver.flags;
    } else {
        gDriver.flags = info->flags;
    }
    return 0;
}

struct LatencyCase {
    const char* name;
    int flags;     // the driver's flags before the port is opened
    int getError;  // of TIOCGSERIAL
    int setError;  // of TIOCSSERIAL
    std::vector<SerialInfoRequest> onOpen;
    std::vector<SerialInfoRequest> onClose;
};

void PrintTo(const LatencyCase& c, std::ostream* os) { *os << c.name; }

class RecordingDriver : public ::testing::Test {
protected:
    void SetUp() override {
        gDriver = {};
        previous = replaceSerialInfoCall(recordingCall);
    }
    void TearDown() override { replaceSerialInfoCall(previous); }
    SerialInfoCall previous = nullptr;
};

class LowLatencyOnOpen : public RecordingDriver, public ::testing::WithParamInterface<LatencyCase> {};

// The port opens and carries data whatever the driver answers, and the driver's flags are as
// they were once it is closed.
TEST_P(LowLatencyOnOpen, IsAskedForAndGivenBackOrLeftAlone) {
    const LatencyCase& c = GetParam();
    gDriver = {c.flags, c.getError, c.setError, {}};
    PtyPair pty;
    auto port = openComPort(pty.slavePath(), kBaud);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(gDriver.requests, c.onOpen);
    const uint8_t byte = 0x5A;
    size_t written = 0;
    ASSERT_TRUE(port->write(&byte, 1, written));
    EXPECT_EQ(pty.receive(1, Millis(3000)), std::vector<uint8_t>{byte});

    gDriver.requests.clear();
    closeComPort(port);
    EXPECT_EQ(gDriver.requests, c.onClose);
    EXPECT_EQ(gDriver.flags, c.flags);
}

const SerialInfoRequest kGet{TIOCGSERIAL, 0};
SerialInfoRequest set(int flags) { return {TIOCSSERIAL, flags}; }

INSTANTIATE_TEST_SUITE_P(
    Answers, LowLatencyOnOpen,
    ::testing::Values(
        LatencyCase{"an adapter takes it",
                    kOtherFlags,
                    0,
                    0,
                    {kGet, set(kOtherFlags | ASYNC_LOW_LATENCY)},
                    {kGet, set(kOtherFlags)}},
        LatencyCase{"already set is left set", kOtherFlags | ASYNC_LOW_LATENCY, 0, 0, {kGet}, {}},
        LatencyCase{"no serial flags (ENOTTY)", 0, ENOTTY, 0, {kGet}, {}},
        LatencyCase{"flags not supported (EINVAL)", 0, EINVAL, 0, {kGet}, {}},
        LatencyCase{"setting refused (EPERM)", kOtherFlags, 0, EPERM, {kGet, set(kOtherFlags | ASYNC_LOW_LATENCY)}, {}},
        LatencyCase{"setting not supported (EINVAL)",
                    kOtherFlags,
                    0,
                    EINVAL,
                    {kGet, set(kOtherFlags | ASYNC_LOW_LATENCY)},
                    {}}),
    [](const auto& info) { return caseName(info.param.name); });

// Unplugged while open: the flags cannot be read back on close, and closing goes on.
TEST_F(RecordingDriver, CloseGoesOnWhenTheAdapterIsGone) {
    PtyPair pty;
    const int before = openFdCount();
    auto port = openComPort(pty.slavePath(), kBaud);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(gDriver.flags, ASYNC_LOW_LATENCY);
    gDriver.getError = EIO;
    gDriver.requests.clear();
    closeComPort(port);
    EXPECT_EQ(gDriver.requests, std::vector<SerialInfoRequest>{kGet});
    EXPECT_EQ(openFdCount(), before);
}

// The real call: a pseudo-terminal has no serial flags, which is what the updater sees on the
// simulator.
TEST(LowLatency, APseudoTerminalHasNoSerialFlags) {
    PtyPair pty;
    const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_FALSE(requestLowLatency(fd));
    EXPECT_EQ(errno, ENOTTY);
    ::close(fd);
}

}  // namespace
}  // namespace ardel::test
