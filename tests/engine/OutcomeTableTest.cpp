// The table of outcomes: one row per outcome code, in order, each complete.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/OutcomeTable.h"

namespace ardel {
namespace {

constexpr int kOutcomeCodes[] = {
    outcome::kPortNotReady,      outcome::kSerialCall,
    outcome::kCancelled,         outcome::kNoAnswer,
    outcome::kNotServed,         outcome::kDeviceException,
    outcome::kLastLineWrong,     outcome::kConversion,
    outcome::kEchoDiffers,       outcome::kWrongClassAfterRestart,
    outcome::kInvalidInfoAnswer, outcome::kNoMatchingImage,
    outcome::kReadInfoOnly,      outcome::kAlreadyCurrent,
};

TEST(OutcomeTable, HoldsEveryOutcomeCodeOnceInOrder) {
    std::set<int> rowCodes;
    int previous = -1;
    for (const OutcomeRow& row : outcomeRows()) {
        EXPECT_GT(row.code, previous) << "rows out of order or twice at " << row.code;
        previous = row.code;
        rowCodes.insert(row.code);
        EXPECT_EQ(findOutcome(row.code), &row);
    }
    EXPECT_EQ(rowCodes, std::set<int>(std::begin(kOutcomeCodes), std::end(kOutcomeCodes)));
    EXPECT_EQ(findOutcome(0), nullptr);
}

// A text is shown somewhere, a row without one nowhere; every exit status is explained.
TEST(OutcomeTable, EveryRowIsComplete) {
    for (const OutcomeRow& row : outcomeRows()) {
        const OutcomeChannels& c = row.channels;
        EXPECT_EQ(row.text != nullptr, c.log || c.status || c.message) << row.code;
        ASSERT_NE(row.meaning, nullptr) << row.code;
        EXPECT_FALSE(std::string(row.meaning).empty()) << row.code;
    }
}

}  // namespace
}  // namespace ardel
