// Answers that come character by character at 9600 baud, as from a logger on a real line, and
// in bursts and pauses, on a real pseudo-terminal: the read sleeps while they arrive, so these
// check that it still returns the whole answer as it completes, and what came at the deadline.
#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "link/AnswerPacing.h"
#include "link/uRS232.h"
#include "tests/common/CaseName.h"
#include "tests/link/OpenPortFixture.h"
#include "tests/link/PtyPair.h"

namespace ardel::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBaud = 9600;
constexpr std::chrono::nanoseconds kCharTime{1'041'667};  // 10 bits at 9600 baud
constexpr Millis kHangGuard{3000};                        // only catches a read that never ends
// A read must end this close to its deadline; sleeping on past it for the rest of a late answer
// would take more than twice as long.
constexpr Millis kDeadlineSlack{120};
// A read that woke for every character of a 139-character answer would make about 139 switches;
// sleeping through the answer leaves one or two, a few more on a loaded machine.
constexpr long kMostSwitchesPerExchange = 10;

long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// One piece of an answer: after `pause`, `count` characters, at line rate or all at once.
struct Piece {
    Millis pause;
    size_t count;
    bool atLineRate = true;
};

struct ArrivalCase {
    const char* name;
    std::vector<Piece> pieces;
    size_t requested;
    std::optional<size_t> expected;  // none: some, but not all, arrive in time
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

size_t total(const std::vector<Piece>& pieces) {
    size_t n = 0;
    for (const Piece& p : pieces) n += p.count;
    return n;
}

// Distinct values, so that a lost, doubled or reordered byte shows.
std::vector<uint8_t> numbered(size_t count) {
    std::vector<uint8_t> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
    return v;
}

// Writes the pieces to the master on an absolute schedule from `start`, so no lag builds up.
void sendPieces(const PtyPair& pty, const std::vector<Piece>& pieces, const std::vector<uint8_t>& bytes,
                Clock::time_point start) {
    auto at = start;
    size_t next = 0;
    for (const Piece& p : pieces) {
        at += p.pause;
        if (!p.atLineRate) {
            std::this_thread::sleep_until(at);
            pty.send({bytes.begin() + next, bytes.begin() + next + p.count});
            next += p.count;
            continue;
        }
        for (size_t i = 0; i < p.count; ++i, ++next) {
            at += kCharTime;  // a character is there once its stop bit is
            std::this_thread::sleep_until(at);
            pty.send({bytes[next]});
        }
    }
}

using LineRatePortTest = OpenPortTest;

class LineRateReadTest : public LineRatePortTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(LineRateReadTest, ReturnsTheAnswerAsItCompletesOrWhatCameAtTheDeadline) {
    const ArrivalCase& c = GetParam();
    const auto sent = numbered(total(c.pieces));
    const Millis deadline{readTimeoutMs(c.requested)};
    std::vector<uint8_t> got(c.requested);
    size_t received = 0;

    const auto start = Clock::now();
    std::thread sender([&] { sendPieces(pty, c.pieces, sent, start); });
    const bool ok = port->read(got.data(), got.size(), received);
    const auto took = elapsedSince(start);
    sender.join();

    ASSERT_TRUE(ok);
    got.resize(received);
    EXPECT_EQ(got, std::vector<uint8_t>(sent.begin(), sent.begin() + static_cast<long>(received)));
    if (c.expected == c.requested) {
        EXPECT_LT(took, deadline) << "waited for the deadline";
        return;
    }
    if (c.expected)
        EXPECT_EQ(received, *c.expected);
    else
        EXPECT_LT(received, c.requested);
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, deadline + kDeadlineSlack);
}

const Millis kNoPause{0};
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRateReadTest,
    ::testing::Values(ArrivalCase{"a data line one character at a time", {{kNoPause, 139}}, 139, 139},
                      ArrivalCase{"a frame after a silence", {{Millis(40), 8}}, 8, 8},
                      ArrivalCase{"more characters than VMIN can count", {{kNoPause, 300}}, 300, 300},
                      ArrivalCase{"a pause in the middle", {{kNoPause, 69}, {Millis(60), 70}}, 139, 139},
                      ArrivalCase{"a buffered burst, then the rest at line rate",
                                  {{Millis(20), 40, false}, {kNoPause, 99}},
                                  139,
                                  139},
                      ArrivalCase{"the line falls silent half way", {{kNoPause, 69}}, 139, 69},
                      ArrivalCase{"the last character never comes", {{kNoPause, 138}}, 139, 138},
                      ArrivalCase{"too late to be complete by the deadline", {{Millis(450), 300}}, 300, std::nullopt}),
    [](const auto& info) { return caseName(info.param.name); });

// Unplugged while the read sleeps between characters: a failure, not a short answer at the deadline.
TEST_F(LineRatePortTest, HangUpWhileAnAnswerArrivesFailsTheRead) {
    const auto bytes = numbered(40);
    uint8_t buf[139];
    size_t received = 0;
    const auto start = Clock::now();
    std::thread sender([&] {
        sendPieces(pty, {{kNoPause, bytes.size()}}, bytes, start);
        pty.hangUp();
    });
    const bool ok = port->read(buf, sizeof buf, received);
    const auto took = elapsedSince(start);
    sender.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(took, Millis(readTimeoutMs(sizeof buf))) << "ran into the time-out";
}

// A logger on the other end of the line: takes one request and echoes it once the request has
// crossed the line, at line rate, or all at once as a program on a pseudo-terminal would.
class EchoExchangeTest : public LineRatePortTest {
protected:
    static constexpr size_t kLine = 139;
    static constexpr size_t kFrame = 8;
    const Millis kRequestCrosses{145};  // 139 characters at 9600 baud

    struct Exchanged {
        std::vector<uint8_t> sent, got;
        Clock::duration took;  // from the request written to the read's return
        bool cameInTime;       // the echo's last character was sent before the read's deadline
        long switches;         // voluntary context switches of the read
    };

    Exchanged exchange(bool atLineRate, size_t length = kLine) {
        Exchanged e{numbered(length), std::vector<uint8_t>(length), {}, false, 0};
        Clock::time_point lastSent;
        std::thread logger([&] {
            const auto request = pty.receive(length, kHangGuard);
            const Clock::duration crossing = static_cast<Clock::rep>(request.size()) * kCharTime;
            sendPieces(pty, {{atLineRate ? std::chrono::ceil<Millis>(crossing) : kNoPause, request.size(), atLineRate}},
                       request, Clock::now());
            lastSent = Clock::now();
        });
        size_t written = 0;
        size_t received = 0;
        const auto start = Clock::now();
        bool ok = port->write(e.sent.data(), length, written);
        const auto readStart = Clock::now();
        const long before = voluntarySwitches();
        ok = ok && port->read(e.got.data(), length, received);
        e.switches = voluntarySwitches() - before;
        e.took = Clock::now() - start;
        logger.join();
        EXPECT_TRUE(ok);
        e.got.resize(received);
        e.cameInTime = lastSent < readStart + Millis(readTimeoutMs(length));
        return e;
    }
};

// After the first answers the read sleeps until an answer can be complete before it looks: every
// answer that came in time is still whole, the regular look without a sleep included, and read
// without a wake-up for every character. (A loaded machine can delay the logger thread past the
// deadline, which leaves only 49 ms beyond a data line's echo: then what came in time is the answer.)
TEST_F(EchoExchangeTest, AnswersAtLineRateAreTakenWholeWithoutAWakeUpPerCharacter) {
    const int exchanges = 2 * AnswerPacing::kCheckEvery + 1;
    long switches = 0;
    for (int i = 0; i < exchanges; ++i) {
        const Exchanged e = exchange(true);
        if (e.cameInTime)
            EXPECT_EQ(e.got, e.sent) << "exchange " << i;
        else
            EXPECT_EQ(e.got, std::vector<uint8_t>(e.sent.begin(), e.sent.begin() + static_cast<long>(e.got.size())));
        switches += e.switches;
    }
    EXPECT_LE(switches, kMostSwitchesPerExchange * exchanges);
}

// A frame's echo is complete some 190 ms before its deadline: a read that slept on or waited for
// the deadline instead of taking the echo shows here, whatever else the machine is doing.
TEST_F(EchoExchangeTest, FramesAtLineRateAreTakenBeforeTheirDeadline) {
    for (int i = 0; i < 2 * AnswerPacing::kCheckEvery + 1; ++i) {
        const Exchanged e = exchange(true, kFrame);
        EXPECT_EQ(e.got, e.sent) << "exchange " << i;
        EXPECT_LT(e.took, Millis(readTimeoutMs(kFrame))) << "exchange " << i;
    }
}

// A port that answered at line rate and then answers at once is read at once again within a
// few exchanges: sleeping on it would cost the whole line time of every exchange. A read that
// sleeps can never end before that line time; one that does not ends when the echo is there,
// unless a busy machine keeps it from running that long: so the fastest of a few counts, which a
// read that still slept could not make.
TEST_F(EchoExchangeTest, ALineThatTurnsFastIsNoLongerSleptOn) {
    for (int i = 0; i < 3; ++i) exchange(true);
    for (int i = 0; i < AnswerPacing::kCheckEvery; ++i) exchange(false);
    const Millis sleptAtLeast{289};  // request and answer, 278 characters at 9600 baud
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 5; ++i) fastest = std::min(fastest, exchange(false).took);
    EXPECT_LT(fastest, sleptAtLeast) << "every read slept for the line time";
}

// Once the port sleeps before it looks, a logger that falls silent still ends the read by the
// time-out rule, counted from the read's start: the sleep must not push the deadline back, or
// every retry of a silent logger would take twice as long.
TEST_F(EchoExchangeTest, ASilentAnswerAfterLineRateAnswersEndsAtTheDeadline) {
    for (int i = 0; i < 3; ++i) exchange(true);
    const auto line = numbered(kLine);
    const Millis deadline{readTimeoutMs(kLine)};
    std::vector<uint8_t> got(kLine);
    size_t written = 0;
    size_t received = 0;
    ASSERT_TRUE(port->write(line.data(), line.size(), written));
    const auto start = Clock::now();
    ASSERT_TRUE(port->read(got.data(), kLine, received));
    const auto took = elapsedSince(start);
    EXPECT_EQ(received, 0u);
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, deadline + kDeadlineSlack);
}

}  // namespace
}  // namespace ardel::test
