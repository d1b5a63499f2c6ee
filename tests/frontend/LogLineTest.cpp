// The log line of the log windows and the command line: local time "hh-nn-ss", " -> ", the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "frontend/LogLine.h"

namespace ardel {
namespace {

std::time_t at(int hours, int minutes, int seconds) { return hours * 3600 + minutes * 60 + seconds; }

TEST(LogLine, StampHasTwoDigitsPerField) {
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
        std::time_t when;
        const char* stamp;
    } cases[] = {
        {at(14, 5, 9), "14-05-09"},    // leading zeros
        {at(0, 0, 0), "00-00-00"},     // midnight
        {at(23, 59, 58), "23-59-58"},  // the afternoon is not 12-hour
    };
    for (const auto& c : cases) EXPECT_EQ(logStamp(c.when), c.stamp);
    EXPECT_EQ(logLine("", at(14, 5, 9)), "14-05-09 -> ");
}

TEST(LogLine, StampsLocalTimeLikeTheLogWindow) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t t = 14 * 3600 + 5 * 60 + 9;  // 1970-01-01 14:05:09 UTC
    EXPECT_EQ(logLine("Progress 12%", t), "14-05-09 -> Progress 12%");
    EXPECT_EQ(logLine("", 0), "00-00-00 -> ");
}

}  // namespace
}  // namespace ardel
