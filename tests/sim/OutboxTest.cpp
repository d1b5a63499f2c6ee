// Writing answers at their time, into a pipe, with time given by the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "sim/Outbox.h"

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

}  // namespace
}  // namespace ardel::sim
