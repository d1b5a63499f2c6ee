// The cable pulled while the port is open: every call must fail instead of looking like
// a silent logger, so a run ends instead of retrying forever.
#include <thread>

#include <gtest/gtest.h>

#include "link/uRS232.h"
#include "tests/link/OpenPortFixture.h"
#include "tests/link/PtyPair.h"

namespace ardel::test {
namespace {

using Clock = std::chrono::steady_clock;

using SerialPortHangUpTest = OpenPortTest;

TEST_F(SerialPortHangUpTest, EveryCallFailsOnceTheDeviceHasGone) {
    pty.hangUp();
    uint8_t buf[8] = {};
    size_t count = 0;
    EXPECT_FALSE(port->clearError());
    EXPECT_FALSE(port->read(buf, sizeof buf, count));
    EXPECT_FALSE(port->write(buf, sizeof buf, count));
    EXPECT_FALSE(port->purge());
}

TEST_F(SerialPortHangUpTest, HangUpDuringAWaitingReadEndsItAsAFailure) {
    std::thread unplug([&] {
        std::this_thread::sleep_for(Millis(50));
        pty.hangUp();
    });
    uint8_t buf[139];
    size_t received = 0;
    const auto start = Clock::now();
    const bool ok = port->read(buf, sizeof buf, received);
    const auto took = elapsedSince(start);
    unplug.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(took, Millis(readTimeoutMs(sizeof buf))) << "ran into the time-out";
}

TEST_F(SerialPortHangUpTest, ClosingAHungUpPortReleasesItsDescriptor) {
    const int before = openFdCount();
    pty.hangUp();
    closeComPort(port);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(openFdCount(), before - 2);  // the master and the port
}

}  // namespace
}  // namespace ardel::test
