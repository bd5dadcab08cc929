// Writing text: the pending column, new lines, the fit rule, print zones, tabTo and the scroll of
// the text viewport with row 30 left alone.
#include <climits>
#include <string>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

using ConsolePrinting = ConsoleTest;

// ---- Items and their ends ----------------------------------------------------------------------

TEST_F(ConsolePrinting, ItemLengthsAndEnds) {
    struct Case {
        std::size_t length;
        PrintEnd end;
        int row, column;
    } cases[] = {
        {0, PrintEnd::stay, 1, 1},     // an empty item that stays has no effect
        {0, PrintEnd::newline, 2, 1},  // a plain new line
        {79, PrintEnd::newline, 2, 1},
        {80, PrintEnd::stay, 1, 81},    // the pending column: still on row 1
        {80, PrintEnd::newline, 2, 1},  // one row down, not two
        {81, PrintEnd::stay, 2, 2},     // the 81st character wraps first
        {81, PrintEnd::newline, 3, 1},
        {160, PrintEnd::newline, 3, 1},  // two full rows, then one new line
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::Message()
                     << item.length << " characters, end " << static_cast<int>(item.end));
        console().clearScreen();
        console().printText(std::string(item.length, 'x'), item.end);
        EXPECT_EQ(console().cursorRow(), item.row);
        EXPECT_EQ(console().cursorColumn(), item.column);
    }
}

TEST_F(ConsolePrinting, TheNextCharacterWrapsFromThePendingColumn) {
    console().printText(std::string(80, 'a'), PrintEnd::stay);
    EXPECT_EQ(screenRows(console(), 1, 2), std::string(80, 'a') + "\n");
    console().printText("b", PrintEnd::stay);
    EXPECT_EQ(screenRows(console(), 1, 2), std::string(80, 'a') + "\nb");
    EXPECT_EQ(console().cursorColumn(), 2);
}

TEST_F(ConsolePrinting, FitRule) {
    struct Case {
        int column;
        std::size_t length;
        int firstRow, firstColumn;  // where the item's first character lands
        int endRow, endColumn;
    } cases[] = {
        {75, 10, 2, 1, 2, 11},   // 81 - 75 = 6 columns left: a new line first
        {71, 10, 1, 71, 1, 81},  // exactly 10 left: the last character in column 80
        {72, 10, 2, 1, 2, 11},  {80, 1, 1, 80, 1, 81},
        {81, 1, 2, 1, 2, 2},    // nothing left in the pending column
        {1, 100, 1, 1, 2, 21},  // longer than a row: no new line first, wraps as it goes
        {40, 100, 2, 1, 3, 21},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::Message()
                     << item.length << " characters at column " << item.column);
        console().clearScreen();
        console().placeCursor(1, item.column);
        console().printText(std::string(item.length, 'i'), PrintEnd::stay);
        EXPECT_EQ(console().cell(item.firstRow, item.firstColumn).character, 'i');
        if (item.firstColumn > 1) {
            EXPECT_EQ(console().cell(item.firstRow, item.firstColumn - 1).character, ' ');
        }
        EXPECT_EQ(console().cursorRow(), item.endRow);
        EXPECT_EQ(console().cursorColumn(), item.endColumn);
    }
}

TEST_F(ConsolePrinting, AnEmptyItemTakesNoNewLine) {
    console().placeCursor(1, 81);
    console().printText("", PrintEnd::stay);
    EXPECT_EQ(console().cursorRow(), 1);
    EXPECT_EQ(console().cursorColumn(), 81);
}

// ---- Print zones -------------------------------------------------------------------------------

TEST_F(ConsolePrinting, ZoneEnd) {
    struct Case {
        int column;
        int row, endColumn;
    } cases[] = {
        {1, 3, 15},                             // at a zone start: on a whole zone
        {2, 3, 15},  {14, 3, 15},               // one space
        {15, 3, 29}, {43, 3, 57}, {56, 3, 57},  // k = 55: 1 space, and 15 <= 25 columns left
        {57, 4, 1},                             // k = 56: 14 spaces, but 28 > 24 columns left
        {70, 4, 1},                             // k = 69: 1 space, 15 > 11
        {80, 4, 1},  {81, 4, 1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::Message() << "from column " << item.column);
        console().clearScreen();
        console().placeCursor(3, item.column);
        console().printText("", PrintEnd::zone);
        EXPECT_EQ(console().cursorRow(), item.row);
        EXPECT_EQ(console().cursorColumn(), item.endColumn);
    }
}

TEST_F(ConsolePrinting, ZoneSpacesEraseWhatTheyCover) {
    console().printText(std::string(80, 'x'), PrintEnd::stay);
    console().locate(1, 1);
    console().printText("AB", PrintEnd::zone);
    console().printText("C", PrintEnd::stay);
    EXPECT_EQ(screenRows(console(), 1, 1),
              "AB" + std::string(12, ' ') + "C" + std::string(65, 'x'));
}

// ---- tabTo -------------------------------------------------------------------------------------

TEST_F(ConsolePrinting, TabTo) {
    struct Case {
        int column;
        int argument;
        int row, endColumn;
    } cases[] = {
        {2, 22, 5, 22},   // 20 spaces
        {40, 14, 6, 14},  // past it: a new line, then 13 spaces
        {10, 10, 5, 10},  // already there: nothing
        {1, 1, 5, 1},       {5, 1, 6, 1},    {5, 0, 6, 1},  {5, -7, 6, 1},
        {5, INT_MIN, 6, 1}, {1, 0, 5, 1},    {5, 81, 6, 1},  // (81 - 1) mod 80 = 0
        {5, 85, 5, 5},                                       // (85 - 1) mod 80 = 4: column 5
        {5, 86, 5, 6},      {81, 80, 6, 80},  // from the pending column everything is behind
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tabTo " << item.argument << " from column " << item.column);
        console().clearScreen();
        console().placeCursor(5, item.column);
        console().tabTo(item.argument);
        EXPECT_EQ(console().cursorRow(), item.row);
        EXPECT_EQ(console().cursorColumn(), item.endColumn);
    }
}

TEST_F(ConsolePrinting, TabToWritesSpacesThatErase) {
    for (int row = 5; row <= 6; ++row) {
        console().locate(row, 1);
        console().printText(std::string(80, 'x'), PrintEnd::stay);
    }
    console().locate(5, 2);
    console().tabTo(22);
    EXPECT_EQ(console().rowText(5), "x" + std::string(20, ' ') + std::string(59, 'x'));

    console().locate(5, 40);
    console().tabTo(14);
    EXPECT_EQ(console().rowText(6), std::string(13, ' ') + std::string(67, 'x'));
}

// ---- Scrolling ---------------------------------------------------------------------------------

TEST_F(ConsolePrinting, NewLineOnTheLastViewportRowsScrolls) {
    struct Case {
        const char* name;
        int row, column;
    } cases[] = {{"row 29", 29, 1}, {"row 30", 30, 7}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        console().clearScreen();
        labelRows(console(), 1, 29);
        console().locate(30, 1);
        console().printText("bottom", PrintEnd::stay);
        console().placeCursor(item.row, item.column);
        console().printText("", PrintEnd::newline);

        EXPECT_EQ(console().cursorRow(), 29);
        EXPECT_EQ(console().cursorColumn(), 1);
        EXPECT_EQ(screenRows(console(), 1, 2), "row 2\nrow 3");
        EXPECT_EQ(screenRows(console(), 28, 30), "row 29\n\nbottom");
    }
}

TEST_F(ConsolePrinting, ACharacterOnRow30StaysPut) {
    labelRows(console(), 1, 29);
    console().locate(30, 1);
    console().printText(std::string(80, 'z'), PrintEnd::stay);
    EXPECT_EQ(console().rowText(30), std::string(80, 'z'));

    // The next character wraps; the new line from row 30 scrolls rows 1-29 only.
    console().printText("w", PrintEnd::stay);
    EXPECT_EQ(console().rowText(30), std::string(80, 'z'));
    EXPECT_EQ(screenRows(console(), 28, 29), "row 29\nw");
    EXPECT_EQ(console().cursorRow(), 29);
    EXPECT_EQ(console().cursorColumn(), 2);
}

TEST_F(ConsolePrinting, ScrollMovesPixelsAndLeavesRow30) {
    console().drawBox(0, 20, 639, 20, 9);    // in row 2
    console().drawBox(0, 470, 639, 470, 2);  // in row 30
    console().setColour(14);
    console().locate(29, 1);
    console().printText("Q", PrintEnd::stay);  // row 29's pixels go up with it
    const CellPixels row29 = cellPixels(console(), 29, 1);

    console().printText("", PrintEnd::newline);

    EXPECT_EQ(pixelAt(console(), 100, 4), 9);
    EXPECT_EQ(pixelAt(console(), 100, 20), 0);
    EXPECT_EQ(cellPixels(console(), 28, 1), row29);
    EXPECT_EQ(cellPixels(console(), 29, 1), CellPixels{});
    EXPECT_EQ(pixelAt(console(), 100, 470), 2);
}

}  // namespace
}  // namespace quillfern::testing
