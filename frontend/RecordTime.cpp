/*
 * Turns times in milliseconds since 1970 into text, and typed dates back into times. readDateTime
 * walks one index through the text, with number, take and fraction each moving it past what they
 * accept, and fills a DateTimeText. A trailing Z then picks the conversion: asUtc works by
 * calendar arithmetic alone, asLocal asks the C library about the time zone. Text that cannot be
 * read comes back as an empty optional, not as an exception.
 */
#include "frontend/RecordTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "frontend/LocalTime.h"

namespace ardel {

namespace {

using namespace std::chrono;

// The fields of an ISO 8601 date and time as typed.
struct DateTimeText {
    year_month_day date;
    // The zeros stand for what was not typed: "2021-05-04" means midnight.
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool utc = false;
};

// Reads `digits` decimal digits at `at`; advances past them.
std::optional<int> number(std::string_view text, size_t& at, size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + at;
    const auto [end, ec] = std::from_chars(first, first + digits, value);
    // from_chars stops at the first character that is no digit, so "5:" read as two digits ends
    // one short and is refused.
    if (ec != std::errc() || end != first + digits) return std::nullopt;
    at += digits;
    return value;
}

// A mismatch leaves `at` alone, so the caller can try another character or treat the part as
// optional.
bool take(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Fractions of a second beyond the milliseconds are cut off.
std::optional<int> fraction(std::string_view text, size_t& at) {
    int millis = 0, digits = 0;
    // digits counts on past three while millis stops growing: "5" becomes 500 by the padding
    // below, "1239" becomes 123.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
        if (digits < 3) millis = millis * 10 + (text[at] - '0');
    if (digits == 0) return std::nullopt;
    for (; digits < 3; ++digits) millis *= 10;
    return millis;
}

bool readTime(std::string_view text, size_t& at, DateTimeText& t) {
    const auto hour = number(text, at, 2);
    if (!hour || !take(text, at, ':')) return false;
    const auto minute = number(text, at, 2);
    if (!minute) return false;
    t.hour = *hour;
    t.minute = *minute;
    if (take(text, at, ':')) {
        const auto second = number(text, at, 2);
        if (!second) return false;
        t.second = *second;
        if (take(text, at, '.')) {
            const auto millis = fraction(text, at);
            if (!millis) return false;
            t.millisecond = *millis;
        }
    }
    // 24:00 and a leap second (:60) are refused.
    return t.hour < 24 && t.minute < 60 && t.second < 60;
}

std::optional<DateTimeText> readDateTime(std::string_view text) {
    size_t at = 0;
    const auto y = number(text, at, 4);
    if (!y || !take(text, at, '-')) return std::nullopt;
    const auto m = number(text, at, 2);
    if (!m || !take(text, at, '-')) return std::nullopt;
    const auto d = number(text, at, 2);
    if (!d) return std::nullopt;
    DateTimeText t;
    t.date = year(*y) / month(static_cast<unsigned>(*m)) / day(static_cast<unsigned>(*d));
    // ok() knows month lengths and leap years: 2021-02-30 ends here.
    if (!t.date.ok()) return std::nullopt;
    // Once a T or a blank is taken, a time has to follow; a date alone goes on at its midnight.
    if ((take(text, at, 'T') || take(text, at, ' ')) && !readTime(text, at, t)) return std::nullopt;
    t.utc = take(text, at, 'Z');
    // Leftover text fails the whole, so an offset such as "+02:00" is not accepted.
    if (at != text.size()) return std::nullopt;
    return t;
}

RecordTime asUtc(const DateTimeText& t) {
    return RecordTime(duration_cast<milliseconds>(sys_days(t.date).time_since_epoch()) + hours(t.hour) +
                      minutes(t.minute) + seconds(t.second) + milliseconds(t.millisecond));
}

// The C library knows the time zone's rules, summer time included.
std::optional<RecordTime> asLocal(const DateTimeText& t) {
    std::tm fields{};
    // tm counts years from 1900 and months from 0: May 2021 is 121 and 4.
    fields.tm_year = static_cast<int>(t.date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(t.date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(t.date.day()));
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    // A negative value leaves it to mktime whether summer time holds on that date.
    fields.tm_isdst = -1;
    const std::time_t when = std::mktime(&fields);
    if (when == static_cast<std::time_t>(-1)) return std::nullopt;
    // Not through the system clock's own time point: its nanoseconds end in 2262.
    return RecordTime(seconds(when)) + milliseconds(t.millisecond);
}

}  // namespace

RecordTime recordTimeNow() { return time_point_cast<milliseconds>(RecordClock::now()); }

std::string utcTimestamp(RecordTime t) {
    // floor, unlike a cast, also rounds down before 1970: 1 ms before the epoch is 1969-12-31 with
    // 23:59:59.999, not a negative time of day.
    const sys_days day = floor<days>(t);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(t - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::optional<RecordTime> parseUtcTimestamp(std::string_view text) {
    const std::optional<DateTimeText> t = readDateTime(text);
    // Without the Z the text would mean local time.
    if (!t || !t->utc) return std::nullopt;
    return asUtc(*t);
}

std::string localTimestamp(RecordTime t) {
    const std::tm local = localTimeOf(static_cast<std::time_t>(floor<seconds>(t).time_since_epoch().count()));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::optional<RecordTime> parseDate(std::string_view text) {
    const std::optional<DateTimeText> t = readDateTime(text);
    if (!t) return std::nullopt;
    return t->utc ? asUtc(*t) : asLocal(*t);
}

}  // namespace ardel
