// The records' times: UTC stamps with milliseconds, the local time beside them, and the dates a
// technician types for --since, in a time zone with summer time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "frontend/RecordTime.h"

namespace ardel {
namespace {

using std::chrono::milliseconds;

// Central European time with its summer time, as a POSIX rule: no time-zone database needed.
class CentralEuropeanTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied, because the setenv below may invalidate the pointer from getenv. FSaved without
        // a value means that TZ was not set, so TearDown removes it again instead of setting it to
        // an empty text.
        if (tz) FSaved = tz;
        // POSIX counts offsets west of Greenwich, so -1 is UTC+1. Summer time runs from the last
        // Sunday in March to the last Sunday in October, ending at 3:00.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (FSaved)
            setenv("TZ", FSaved->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it has read, so it must read TZ again or later tests could
        // still run in Central European time.
        tzset();
    }

private:
    std::optional<std::string> FSaved;
};

// A text that does not parse fails the test but returns the epoch, so the caller goes on; a
// function with a result cannot use ASSERT_TRUE.
RecordTime utc(const char* text) {
    const std::optional<RecordTime> t = parseUtcTimestamp(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(RecordTime{});
}

TEST(RecordTime, UtcStampsKeepTheirMillisecondsBothWays) {
    const RecordTime t = RecordTime(milliseconds(1620125540123));  // 2021-05-04 10:52:20.123 UTC
    EXPECT_EQ(utcTimestamp(t), "2021-05-04T10:52:20.123Z");
    EXPECT_EQ(parseUtcTimestamp("2021-05-04T10:52:20.123Z"), t);
    EXPECT_EQ(utcTimestamp(RecordTime(milliseconds(0))), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(parseUtcTimestamp("2021-05-04T10:52:20.123"), std::nullopt) << "a record's time is UTC";
}

TEST_F(CentralEuropeanTime, LocalTimeBesideUtcFollowsSummerTime) {
    // The milliseconds are cut off, not rounded: 20.999 seconds stay 20.
    EXPECT_EQ(localTimestamp(utc("2021-05-04T10:52:20.999Z")), "2021-05-04 12:52:20") << "summer: UTC+2";
    EXPECT_EQ(localTimestamp(utc("2021-01-04T23:30:00.000Z")), "2021-01-05 00:30:00") << "winter: UTC+1";
    EXPECT_EQ(localTimestamp(utc("2999-07-01T10:00:00.000Z")), "2999-07-01 12:00:00");
}

struct DateCase {
    const char* text;
    const char* utc;  // null: not a date
};

TEST_F(CentralEuropeanTime, DatesAreLocalUnlessTheyEndInZ) {
    // A date alone means local midnight: 2021-05-04 is in summer time, two hours ahead, so it
    // gives 22:00 UTC of the day before, and 2021-01-04 gives 23:00. Digits beyond the
    // milliseconds are dropped, so .123456 becomes .123.
    const DateCase cases[] = {
        {"2021-05-04", "2021-05-03T22:00:00.000Z"},
        {"2021-01-04", "2021-01-03T23:00:00.000Z"},
        {"2021-05-04T14:30", "2021-05-04T12:30:00.000Z"},
        {"2021-05-04 14:30:15", "2021-05-04T12:30:15.000Z"},
        {"2021-05-04T14:30:15.25", "2021-05-04T12:30:15.250Z"},
        {"2021-05-04T14:30:15.123456", "2021-05-04T12:30:15.123Z"},
        {"2021-05-04Z", "2021-05-04T00:00:00.000Z"},
        {"2021-05-04T14:30Z", "2021-05-04T14:30:00.000Z"},
        {"2020-02-29", "2020-02-28T23:00:00.000Z"},
        {"2999-01-01", "2998-12-31T23:00:00.000Z"},  // beyond the system clock's nanoseconds
        {"2021-02-29", nullptr},
        {"2021-13-01", nullptr},
        {"2021-5-4", nullptr},
        {"2021-05-04T24:00", nullptr},
        {"2021-05-04T14", nullptr},
        {"2021-05-04T14:30:15.", nullptr},
        {"2021-05-04 ", nullptr},
        {"04.05.2021", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
    };
    for (const DateCase& c : cases) {
        const std::optional<RecordTime> t = parseDate(c.text);
        // Both sides are compared as times, so an expected text that is itself wrong is reported
        // by utc().
        if (c.utc)
            EXPECT_EQ(t, utc(c.utc)) << c.text;
        else
            EXPECT_EQ(t, std::nullopt) << c.text;
    }
}

}  // namespace
}  // namespace ardel
