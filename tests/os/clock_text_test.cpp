/*
 * Runs parseClockText over a table of texts and checks only whether each gives a value, not which
 * moment it holds.
 */
#include <gtest/gtest.h>

#include "platform/os/clock.h"

namespace quillfern {
namespace {

struct ClockCase {
    const char* text;
    bool valid;
};

TEST(ClockText, AcceptsOnlyRealMoments) {
    // Each refused text has a single fault, such as April 31, second 60 or three decimals, so a
    // failing row points to one rule.
    const ClockCase cases[] = {
        {"2002-03-04T10:15:42.60", true},
        {"2000-02-29T00:00:00.00", true},   // 2000 is a leap year (divisible by 400)
        {"1900-02-29T00:00:00.00", false},  // 1900 is not (divisible by 100)
        {"2002-04-31T00:00:00.00", false},
        {"2002-13-01T00:00:00.00", false},
        {"2002-00-01T00:00:00.00", false},
        {"2002-01-01T23:60:00.00", false},
        {"2002-01-01T23:59:60.00", false},
        {"2002-01-01T23:59:59", false},
        {"2002-01-01T23:59:59.999", false},
        {"2002-1-01T23:59:59.99", false},
        {"0000-01-01T00:00:00.00", false},
    };
    for (const ClockCase& clock : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(parseClockText(clock.text).has_value(), clock.valid) << clock.text;
    }
}

}  // namespace
}  // namespace quillfern
