// The layout rules the screen and the printer share, at the edges of an 80-column line.
#include "console/print_zone.h"

#include <gtest/gtest.h>

namespace quillfern {
namespace {

TEST(PrintZone, CommaGoesToTheNextZoneWhileAWholeZoneStillFits) {
    struct {
        int written;
        ZoneStep expected;
    } const cases[] = {
        {0, {false, 14}},   // an empty line: the whole first zone
        {1, {false, 13}},   //
        {13, {false, 1}},   //
        {14, {false, 14}},  // at a zone's start: on to the next one
        {42, {false, 14}},  // to 56, whose zone ends at 70
        {51, {false, 5}},   //
        {55, {false, 1}},   // to 56: the last zone that fits whole
        {56, {true, 0}},    // the zone at 70 would end past column 80
        {69, {true, 0}},    //
        {80, {true, 0}},    // a full line
    };
    for (const auto& testCase : cases) {
        const ZoneStep step = nextZone(testCase.written, 80);
        EXPECT_EQ(step.newLine, testCase.expected.newLine) << testCase.written;
        EXPECT_EQ(step.blanks, testCase.expected.blanks) << testCase.written;
    }
}

TEST(PrintZone, AnItemThatDoesNotFitBeginsANewLine) {
    struct {
        int length;
        int written;
        bool expected;
    } const cases[] = {
        {80, 0, false},   // a line of its own fits
        {81, 0, false},   // longer than a line: wrapped, but on the line it starts
        {10, 70, false},  // just fits
        {11, 70, true},   //
        {1, 80, true},    // the line is full
        {0, 80, false},   // nothing to fit
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(itemStartsNewLine(testCase.length, testCase.written, 80), testCase.expected)
            << testCase.length << " after " << testCase.written;
    }
}

}  // namespace
}  // namespace quillfern
