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

// However late the answers before it came (a slow logger, an adapter's packet, a stalled host),
// a read sleeps no later than the earliest moment its own answer can be complete: whatever comes
// after that is waited for as it comes.
TEST(AnswerPacing, ASleepEndsAtTheEarliestMomentWhateverCameBefore) {
    AnswerPacing pacing(kCharTime);
    exchange(pacing, later(0), Seen::AtLineRate);
    for (int i = 1; i < AnswerPacing::kCheckEvery; ++i) {
        pacing.requestWritten(later(i), kLine);
        const auto sleepUntil = pacing.readStarting(kLine);
        ASSERT_TRUE(sleepUntil) << "read " << i;
        EXPECT_EQ(*sleepUntil, later(i) + static_cast<Clock::rep>(2 * kLine) * kCharTime) << "read " << i;
        // The answer's first characters a whole 30 ms after the earliest moment, the rest trickling.
        pacing.firstCharacters(later(i) + static_cast<Clock::rep>(2 * kLine) * kCharTime + std::chrono::milliseconds(30));
        pacing.arriving(true);
        pacing.readEnded();
    }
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
