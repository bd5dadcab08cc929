// The date and time texts: fixed widths with leading zeros, the time rounded to the nearest
// second with the carry running through minutes and hours.
#include "console_fixture.h"

namespace quillfern::testing {
namespace {

TEST(ClockText, TimeRoundsToTheNearestSecond) {
    struct Case {
        int hour, minute, second, hundredths;
        const char* expected;
    } cases[] = {
        {10, 15, 42, 60, "10:15:43"}, {10, 15, 42, 49, "10:15:42"}, {10, 15, 42, 50, "10:15:43"},
        {10, 15, 59, 50, "10:16:00"},  // the second carries into the minute
        {9, 59, 59, 99, "10:00:00"},   // ... and on into the hour
        {23, 59, 59, 50, "00:00:00"},  // hour 24 becomes 00
        {23, 59, 59, 49, "23:59:59"}, {0, 0, 0, 0, "00:00:00"},     {7, 5, 3, 0, "07:05:03"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.expected);
        TestConsole session({},
                            {2026, 12, 22, item.hour, item.minute, item.second, item.hundredths});
        EXPECT_EQ(session.console.timeText(), item.expected);
    }
}

TEST(ClockText, DateIsMonthDayAndTheFullYear) {
    struct Case {
        int year, month, day;
        const char* expected;
    } cases[] = {
        {2026, 12, 22, "12-22-2026"},
        {2027, 1, 5, "01-05-2027"},
        {1999, 10, 31, "10-31-1999"},
    };
    for (const Case& item : cases) {
        TestConsole session({}, {item.year, item.month, item.day, 23, 59, 59, 99});
        EXPECT_EQ(session.console.dateText(), item.expected);
    }
}

}  // namespace
}  // namespace quillfern::testing
