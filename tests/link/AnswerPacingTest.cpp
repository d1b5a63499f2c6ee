// When a read sleeps before it first looks: only once answers have come at the line's own pace,
// never on a line that delivered faster, and never for long after the line turns fast.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/CaseName.h"
#include "link/AnswerPacing.h"

namespace ardel::test {
namespace {

using Clock = AnswerPacing::Clock;
constexpr Clock::duration kCharTime = std::chrono::microseconds(1042);
constexpr size_t kLine = 139;

// How one answer was seen by a read that did not sleep first.
enum class Seen {
    AtLineRate,        // first characters after the request crossed, the rest trickling
    FastStart,         // first characters sooner than the request could cross the line
    SlowStartAtOnce,   // after the request crossed, then all of it in one piece
    FasterThanTheLine  // after the request crossed, then more than the line can carry
};

struct Exchange {
    Clock::time_point sent;
    std::optional<Clock::time_point> sleepUntil;
};

// Writes a request of kLine characters at `t`, reads its kLine-character answer as `seen`.
Exchange exchange(AnswerPacing& pacing, Clock::time_point t, Seen seen) {
    pacing.requestWritten(t, kLine);
    const auto sleepUntil = pacing.readStarting(kLine);
    const auto crossed = t + static_cast<Clock::rep>(kLine) * kCharTime;
    pacing.firstCharacters(seen == Seen::FastStart ? t + kCharTime : crossed + kCharTime);
    if (seen == Seen::AtLineRate) pacing.arriving(true);
    if (seen == Seen::FasterThanTheLine) pacing.arriving(false);
    pacing.readEnded();
    return {t, sleepUntil};
}

Clock::time_point later(int i) { return Clock::time_point{} + std::chrono::seconds(10 + i); }

struct HistoryCase {
    const char* name;
    std::vector<Seen> history;
    bool sleepsFirst;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class AnswerPacingHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(AnswerPacingHistory, DecidesWhetherTheNextReadSleepsFirst) {
    const HistoryCase& c = GetParam();
    AnswerPacing pacing(kCharTime);
    int i = 0;
    for (Seen s : c.history) exchange(pacing, later(i++), s);
    const Exchange next = exchange(pacing, later(i), Seen::AtLineRate);
    EXPECT_EQ(next.sleepUntil.has_value(), c.sleepsFirst);
    EXPECT_TRUE(pacing.linePaced()) << "an answer at line rate teaches the pace again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerPacingHistory,
    ::testing::Values(HistoryCase{"nothing seen yet", {}, false},
                      HistoryCase{"one answer at line rate", {Seen::AtLineRate}, true},
                      HistoryCase{"an answer sooner than its request could cross", {Seen::FastStart}, false},
                      HistoryCase{"an answer in one piece proves no pace", {Seen::SlowStartAtOnce}, false},
                      HistoryCase{"bytes faster than the line", {Seen::FasterThanTheLine}, false},
                      HistoryCase{"learned, then faster than the line",
                                  {Seen::AtLineRate, Seen::FasterThanTheLine},
                                  false},
                      HistoryCase{"learned, then one in a piece keeps it",
                                  {Seen::AtLineRate, Seen::SlowStartAtOnce},
                                  true}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(AnswerPacing, SleepsUntilTheRequestAndTheAnswerCanHaveCrossedTheLine) {
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    pacing.requestWritten(later(1), 13);
    const auto due = pacing.readStarting(8);
    ASSERT_TRUE(due);
    EXPECT_EQ(*due, later(1) + 21 * kCharTime);
}

TEST(AnswerPacing, ASecondReadAfterTheSameRequestIsNotTimedFromIt) {
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    pacing.requestWritten(later(1), kLine);
    EXPECT_TRUE(pacing.readStarting(8));
    pacing.readEnded();
    EXPECT_FALSE(pacing.readStarting(8));
}

// A line that turns fast (or was judged paced by mistake) is looked at again without a sleep
// at least every kCheckEvery-th read, and that look ends the sleeping.
TEST(AnswerPacing, LooksWithoutSleepingRegularlyAndStopsSleepingOnAFastLine) {
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    int i = 1;
    int sleptInARow = 0;
    for (; i <= 10 * AnswerPacing::kCheckEvery && exchange(pacing, later(i), Seen::FastStart).sleepUntil; ++i)
        ++sleptInARow;
    EXPECT_EQ(sleptInARow, AnswerPacing::kCheckEvery - 1);
    EXPECT_FALSE(pacing.linePaced());
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(exchange(pacing, later(i + k), Seen::FastStart).sleepUntil);
}

TEST(AnswerPacing, AnUnknownRateNeverSleeps) {
    AnswerPacing pacing(Clock::duration::zero());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(exchange(pacing, later(i), Seen::AtLineRate).sleepUntil);
}

// The lateness of the last character behind the earliest moment moves the next sleep by as much:
// taken as it is when the read saw it come (within its bound), an upper bound when a look found
// the answer there, and a little less after each look that followed the sleep.
struct LatenessCase {
    const char* name;
    bool sleptFirst;  // the read slept for the lateness before it looked, else it looked at once
    Clock::duration late;
    bool asItCame;
    Clock::duration expected;  // lateness afterwards, from 300 µs
};

void PrintTo(const LatenessCase& c, std::ostream* os) { *os << c.name; }

class AnswerPacingLateness : public ::testing::TestWithParam<LatenessCase> {};

constexpr Clock::duration kLearned = std::chrono::microseconds(300);

TEST_P(AnswerPacingLateness, MovesTheNextSleep) {
    const LatenessCase& c = GetParam();
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    // An answer that came kLearned after the earliest moment, seen as it came.
    auto answer = [&](int i, Clock::duration after, bool asItCame) {
        pacing.requestWritten(later(i), 13);
        const auto sleep = pacing.readStarting(8);
        const auto earliest = later(i) + 21 * kCharTime;
        pacing.answerComplete(earliest + after, asItCame);
        pacing.readEnded();
        return sleep ? *sleep - earliest : Clock::duration::max();
    };
    EXPECT_EQ(answer(1, kLearned, true), Clock::duration::zero());
    ASSERT_EQ(pacing.lateness(), kLearned);
    if (!c.sleptFirst)  // the regular look without a sleep comes every kCheckEvery-th read
        for (int i = 2; i < AnswerPacing::kCheckEvery; ++i) answer(i, kLearned, true);
    const Clock::duration slept = answer(AnswerPacing::kCheckEvery, c.late, c.asItCame);
    EXPECT_EQ(slept, c.sleptFirst ? kLearned : Clock::duration::max());
    EXPECT_EQ(pacing.lateness(), c.expected);
    EXPECT_EQ(answer(AnswerPacing::kCheckEvery + 1, kLearned, false), c.expected) << "the next read sleeps as much";
}

const Clock::duration k20ms = std::chrono::milliseconds(20);
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerPacingLateness,
    ::testing::Values(
        LatenessCase{"seen later", true, std::chrono::microseconds(700), true, std::chrono::microseconds(700)},
        LatenessCase{"seen sooner", true, std::chrono::microseconds(100), true, std::chrono::microseconds(100)},
        LatenessCase{"an adapter's packet", true, k20ms, true, k20ms},
        LatenessCase{"a slow logger is no lateness", true, AnswerPacing::kMostLateness + kCharTime, true, kLearned},
        LatenessCase{"seen before the earliest moment", true, -kCharTime, true, Clock::duration::zero()},
        // An eighth of 300 µs is less than a sixteenth of a character time (65 µs).
        LatenessCase{"found at the look after the sleep", true, kLearned, false,
                     kLearned - kLearned / AnswerPacing::kShrinkDivisor},
        LatenessCase{"found at a look without a sleep", false, std::chrono::microseconds(40), false,
                     std::chrono::microseconds(40)},
        LatenessCase{"found later at a look without a sleep", false, std::chrono::microseconds(900), false, kLearned}),
    [](const auto& info) { return caseName(info.param.name); });

// The adapter's lateness comes down by small steps: a look after its packet shifts the next
// exchange against the adapter's timer by about as much.
TEST(AnswerPacing, ALongLatenessShrinksByASixteenthOfACharacterAtATime) {
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    for (int i = 1; i <= 2; ++i) {
        pacing.requestWritten(later(i), 13);
        pacing.readStarting(8);
        pacing.answerComplete(later(i) + 21 * kCharTime + std::chrono::milliseconds(14), i == 1);
        pacing.readEnded();
    }
    EXPECT_EQ(pacing.lateness(), std::chrono::milliseconds(14) - kCharTime / (2 * AnswerPacing::kShrinkDivisor));
}

TEST(AnswerPacing, TheRestOfAnAnswerIsDueAtTheEarliestMomentOrItsLineTimeFromNow) {
    AnswerPacing pacing(kCharTime);
    pacing.requestWritten(later(0), 13);
    pacing.readStarting(8);
    const auto earliest = later(0) + 21 * kCharTime;
    EXPECT_EQ(pacing.restDue(earliest - 5 * kCharTime, 3), earliest);
    EXPECT_EQ(pacing.restDue(earliest + kCharTime, 3), earliest + 4 * kCharTime);
}

}  // namespace
}  // namespace ardel::test
