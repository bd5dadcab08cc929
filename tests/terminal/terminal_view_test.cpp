/*
 * Checks which of the screen's 30 rows and 80 columns a smaller terminal shows. The row choice is
 * tested first on its own: a pattern string becomes FilledRows, chooseRows picks from it, and
 * describe turns the result into text that a failure can print. Later tests use whole frames,
 * where a ViewPlace from placeView or made by hand says what is kept and viewOf builds the cells,
 * cursor and markers from it. chooseRows and followColumn take the earlier choice as an argument,
 * so a case with a history has to supply one.
 */
#include "platform/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>

namespace quillfern {
namespace {

// Rows that show something, written as a pattern of 30 marks, '#' for a row that shows
// something and '.' for one that does not.
FilledRows filledFrom(const std::string& pattern) {
    FilledRows filled;
    for (std::size_t index = 0; index < pattern.size() && index < filled.size(); ++index) {
        filled[index] = pattern[index] == '#';
    }
    return filled;
}

// The rows of a choice as runs ("1-22,25-26"), then "+above" and "+below" where rows that show
// something are left out that way.
std::string describe(const RowChoice& choice) {
    std::string text;
    for (std::size_t index = 0; index < choice.rows.size();) {
        // A gap ends a run: for rows 1 to 22, 25 and 26 the inner loop stops at 22 and then at 26,
        // which gives "1-22,25-26".
        std::size_t last = index;
        while (last + 1 < choice.rows.size() && choice.rows[last + 1] == choice.rows[last] + 1) {
            ++last;
        }
        if (!text.empty()) text += ",";
        text += std::to_string(choice.rows[index]);
        if (last > index) text += "-" + std::to_string(choice.rows[last]);
        index = last + 1;
    }
    if (choice.hiddenAbove) text += " +above";
    if (choice.hiddenBelow) text += " +below";
    return text;
}

std::vector<int> rowRange(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) rows.push_back(row);
    return rows;
}

// The screens of the program as the view sees them (rows 1 to 30, in tens).
//                                 1234567890123456789012345678901234567890
constexpr const char* worksheet = "#.#.###############.#...##....";  // 15 expenses, two prompts
// Only rows 1, 3, 25 and 26 are filled; rows 5 to 19 and 21 of the full worksheet are still blank.
constexpr const char* worksheetStart = "#.#.....................##....";
constexpr const char* helpPage = "#.###.########.#######........";  // 20 items, footer, key line
constexpr const char* mainMenu = "##################.........#.#";  // frame top, box, clock, bottom
constexpr const char* fatalReport = ".#.#..........................";
constexpr const char* everyRow = "##############################";

struct ChoiceCase {
    const char* what;
    const char* filled;
    int cursorRow;
    int terminalRows;
    const char* expected;
};

TEST(TerminalView, BlankRowsGiveWayFromTheBottomFirst) {
    // The worksheet in 24 rows has to lose six. Going up from row 30 the blank ones are 30 to 27,
    // 24 and 23, which leaves 1-22 and 25-26; with 25 rows only five go and row 23 stays. A blank
    // row under the cursor is passed over: on the all-blank screen 29 to 24 go and 30 is kept.
    const ChoiceCase cases[] = {
        {"worksheet at the edit question", worksheet, 26, 24, "1-22,25-26"},
        {"worksheet, Linux console", worksheet, 26, 25, "1-23,25-26"},
        // The same rows as the whole worksheet, so that entering its rows moves nothing.
        {"worksheet as NEW BUDGET begins", worksheetStart, 26, 24, "1-22,25-26"},
        {"help page, cursor below the key line", helpPage, 23, 24, "1-24"},
        {"menu with its clock and the frame's bottom", mainMenu, 28, 24, "1-22,28,30"},
        {"menu, 26 rows", mainMenu, 28, 26, "1-24,28,30"},
        {"fatal report", fatalReport, 5, 24, "1-24"},
        {"the cursor's blank row is kept", "..............................", 30, 24, "1-23,30"},
        {"rows that just fit", "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#", 1, 15,
         "1,3,5,7,9,11,13,15,17,19,21,23,25,27,29"},
        {"nothing left out at 30 rows", worksheet, 26, 30, "1-30"},
        {"nor on a taller terminal", worksheet, 26, 40, "1-30"},
    };
    for (const ChoiceCase& entry : cases) {
        EXPECT_EQ(
            describe(chooseRows({}, filledFrom(entry.filled), entry.cursorRow, entry.terminalRows)),
            entry.expected)
            << entry.what;
    }
}

TEST(TerminalView, FollowsTheCursorThroughRowsThatDoNotFit) {
    struct FollowCase {
        const char* what;
        const char* filled;
        // The earlier view held terminalRows consecutive rows from here. In the last case that top
        // is 5, and 24 filled rows from it end at 28, which hides 1, 2 and 4 above and 29 below.
        int previousTop;
        int cursorRow;
        int terminalRows;
        const char* expected;
    };
    // Once the blank rows are gone, a window moves over the rows that are left. In the first case
    // 26 rows show something, so with the cursor on the last one rows 1 and 2 drop out above.
    // Going up, the cursor on row 8 wants 3 rows before it: 8 - 3 = 5 is the new top.
    const FollowCase cases[] = {
        // A redo that has scrolled the prompt area full: no blank row is left but the cursor's.
        {"blank rows go first", "##.#################.####..###", 1, 30, 24,
         "4-20,22-25,28-30 +above"},
        {"the cursor's blank row stays", "#########################.....", 1, 29, 24,
         "3-25,29 +above"},
        // With every row showing something the rows are the screen's own, as a window.
        {"focus in view stays put", everyRow, 1, 10, 24, "1-24 +below"},
        // 24 rows from row 1 end at 24; row 23 wants 3 rows below it: 26 - 24 + 1 = 3.
        {"down near the bottom edge", everyRow, 1, 23, 24, "3-26 +above +below"},
        {"bottom of the frame", everyRow, 1, 30, 24, "7-30 +above"},
        {"back up near the top edge", everyRow, 7, 8, 24, "5-28 +above +below"},
        {"top of the frame", everyRow, 7, 1, 24, "1-24 +below"},
        {"one row short", everyRow, 1, 30, 29, "2-30 +above"},
        // The view's top stays on the row it stood on, as far as that row still shows something.
        {"from where it stood", "##.##########################.", 5, 14, 24, "5-28 +above +below"},
    };
    for (const FollowCase& entry : cases) {
        RowChoice previous;
        // Only the rows of the earlier choice are set here. What is hidden above and below has to
        // be worked out anew from the pattern.
        previous.rows = rowRange(entry.previousTop, entry.previousTop + entry.terminalRows - 1);
        EXPECT_EQ(describe(chooseRows(previous, filledFrom(entry.filled), entry.cursorRow,
                                      entry.terminalRows)),
                  entry.expected)
            << entry.what;
    }
}

// The view changes only when a row it leaves out comes to show something or the cursor goes to
// a row out of view: typing, and rows coming and going in view, move nothing.
TEST(TerminalView, StaysPutWhileItShowsWhatItMust) {
    struct StayCase {
        const char* what;
        const char* previous;  // what the view was chosen for
        int previousCursor;
        const char* filled;
        int cursorRow;
        const char* expected;
    };
    // With row 26 blank a fresh choice would be 1-23,25, and for the cleared screen 1-24, yet both
    // cases expect the old rows. The last two need a row out of view and so choose again. In the
    // redo 22 rows show something, which leaves room for two blank ones, 2 and 4; with the cursor
    // on row 30 there is room for three: 2, 4 and 20.
    const StayCase cases[] = {
        {"the cursor moves to a blank row in view", worksheet, 26, worksheet, 22, "1-22,25-26"},
        {"rows of the worksheet filled in", worksheetStart, 26, worksheet, 26, "1-22,25-26"},
        {"a prompt row goes blank", worksheet, 26, "#.#.###############.#...#.....", 25,
         "1-22,25-26"},
        {"a screen cleared", worksheet, 26, "..............................", 1, "1-22,25-26"},
        // Rows 28 and 29 are out of view: the blank rows nearest the top stay instead.
        {"a redo below the view", worksheet, 26, "#.#.###############.#...##.##.", 29,
         "1-19,21,25-26,28-29"},
        {"the cursor goes to a blank row out of view", worksheet, 26, worksheet, 30,
         "1-21,25-26,30"},
    };
    for (const StayCase& entry : cases) {
        const RowChoice previous =
            chooseRows({}, filledFrom(entry.previous), entry.previousCursor, 24);
        EXPECT_EQ(describe(chooseRows(previous, filledFrom(entry.filled), entry.cursorRow, 24)),
                  entry.expected)
            << entry.what;
    }
    // The old 24 rows still show everything they must, so only the changed height can cause the
    // new choice, which brings row 23 back.
    const RowChoice shorter = chooseRows({}, filledFrom(worksheet), 26, 24);
    EXPECT_EQ(describe(chooseRows(shorter, filledFrom(worksheet), 26, 25)), "1-23,25-26")
        << "a resized terminal chooses afresh";
}

// Writes the text into one row in colour 7. Nothing is clipped, so firstColumn + length - 1 must
// not pass 80; the frame's top, 80 characters from column 1, just fits.
TerminalFrame frameWithRow(int row, const std::u32string& text, int firstColumn = 1) {
    TerminalFrame frame;
    for (std::size_t index = 0; index < text.size(); ++index) {
        frame.cells[Console::cellIndex(row, firstColumn + static_cast<int>(index))] = {text[index],
                                                                                       7};
    }
    return frame;
}

TEST(TerminalView, WhatShowsSomething) {
    struct RowCase {
        const char* what;
        TerminalFrame frame;
        bool showsSomething;
    };
    // These two rows hold nothing but a side character in column 1 and one in column 80. The same
    // character in column 14 is expected to show something.
    TerminalFrame sides = frameWithRow(5, U"\u2551");
    sides.cells[Console::cellIndex(5, 80)] = {U'\u2551', 10};
    TerminalFrame singleSides = frameWithRow(5, U"\u2502");
    singleSides.cells[Console::cellIndex(5, 80)] = {U'\u2502', 2};
    TerminalFrame black = frameWithRow(5, U"HIDDEN", 30);
    // The text is six characters long, so columns 30 to 35 are all of it; one cell left in colour
    // 7 would make the row show something.
    for (int column = 30; column < 36; ++column)
        black.cells[Console::cellIndex(5, column)].colour = 0;
    const RowCase cases[] = {
        {"nothing", TerminalFrame{}, false},
        {"blanks in a colour", frameWithRow(5, U"     "), false},
        {"code 255's blank", frameWithRow(5, U"\u00A0\u00A0"), false},
        {"a glyph in the background's colour", black, false},
        {"the sides of the frame round the screen", sides, false},
        {"single sides", singleSides, false},
        {"one character", frameWithRow(5, U"?"), true},
        {"the frame's top", frameWithRow(5, std::u32string(80, U'\u2550')), true},
        {"a side away from the edge", frameWithRow(5, U"\u2551", 14), true},
        {"a corner in the first column", frameWithRow(5, U"\u2554"), true},
    };
    for (const RowCase& entry : cases) {
        EXPECT_EQ(rowShowsSomething(entry.frame, 5), entry.showsSomething) << entry.what;
        EXPECT_FALSE(rowShowsSomething(entry.frame, 6)) << entry.what;
    }
}

TEST(TerminalView, FollowsTheFocusColumnWithColumnsAroundIt) {
    struct ColumnCase {
        const char* what;
        int previous, columns, focus, expected;
    };
    // 60 columns from column 1 end at 60, so column 5 moves nothing. Going back left, column 25
    // wants 10 columns before it: 25 - 10 = 15. Column 81 is taken as 80, and 80 + 10 - 60 + 1 =
    // 31 is held to 21.
    const ColumnCase cases[] = {
        {"whole width fits", 1, 80, 80, 1},
        {"focus in view stays put", 1, 60, 5, 1},
        // 60 columns: column 75 wants 10 to its right, clamped to the frame: 80 - 60 + 1 = 21.
        {"far right", 1, 60, 75, 21},
        {"back left", 21, 60, 25, 15},
        {"pending column counts as 80", 1, 60, 81, 21},
    };
    for (const ColumnCase& entry : cases) {
        EXPECT_EQ(followColumn(entry.previous, entry.columns, entry.focus), entry.expected)
            << entry.what;
    }
}

// The letter follows from row plus column, so a view that is off by one row or one column shows
// other letters. In column 11, row 19 has E (30 % 26 = 4) and row 20 has F.
TerminalFrame numberedFrame() {
    TerminalFrame frame;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            frame.cells[Console::cellIndex(row, column)] = {
                static_cast<char32_t>(U'A' + (row + column) % 26), 7};
        }
    }
    return frame;
}

// Makes a place without chooseRows, so a test can pass flags that do not agree with the rows and
// see that viewOf goes by the flags.
ViewPlace placeOf(std::vector<int> rows, int firstColumn, bool above = false, bool below = false) {
    return {{std::move(rows), above, below}, firstColumn};
}

TEST(TerminalView, ShowsTheChosenRowsWithTheCursorMoved) {
    TerminalFrame frame = numberedFrame();
    frame.cursor = CellPosition{20, 30};
    // Rows 5 to 18 are 14 and rows 20 to 29 are 10, together 24. With row 19 missing, view row 15
    // is frame row 20, and the cursor's column 30 becomes 30 - 11 + 1 = 20.
    std::vector<int> rows = rowRange(5, 18);
    for (int row = 20; row <= 29; ++row) rows.push_back(row);
    const TerminalView view =
        viewOf(frame, MarkShape::lowerHalf, placeOf(rows, 11, true, true), 60);
    EXPECT_EQ(view.rows, 24);
    EXPECT_EQ(view.columns, 60);
    EXPECT_EQ(view.at(1, 1), frame.at(5, 11));
    EXPECT_EQ(view.at(10, 40), frame.at(14, 50));
    EXPECT_EQ(view.at(15, 1), frame.at(20, 11)) << "row 19 left out";
    ASSERT_TRUE(view.cursor);
    EXPECT_EQ(view.cursor->row, 15);
    EXPECT_EQ(view.cursor->column, 20);
    EXPECT_EQ(view.cursorShape, MarkShape::lowerHalf);

    const TerminalView without =
        viewOf(frame, MarkShape::wholeCell, placeOf(rowRange(1, 19), 1), 80);
    EXPECT_FALSE(without.cursor) << "the cursor's row left out";
}

// The frame round the screen is round the view: its sides are in the rows kept, its top and
// bottom show something, and nothing hidden puts no marker on its corner.
TEST(TerminalView, TheFrameRoundTheScreenIsRoundTheView) {
    TerminalFrame frame;
    const auto set = [&frame](int row, int column, char32_t character) {
        frame.cells[Console::cellIndex(row, column)] = {character, 10};
    };
    for (int column = 2; column < 80; ++column) {
        set(1, column, U'\u2550');
        set(30, column, U'\u2550');
    }
    set(1, 1, U'\u2554');
    set(1, 80, U'\u2557');
    set(30, 1, U'\u255A');
    set(30, 80, U'\u255D');
    for (int row = 2; row < 30; ++row) {
        set(row, 1, U'\u2551');
        set(row, 80, U'\u2551');
    }
    for (int column = 30; column < 40; ++column) set(12, column, U'M');
    // Only rows 1, 12 and 30 show something. The blank rows 29 down to 24 give way, so the view is
    // rows 1 to 23 and 30: the bottom moves up to view row 24, and row 12 stays where it was.
    const ViewPlace place = placeView({}, frame, {12, 40}, 24, 80);
    const TerminalView view = viewOf(frame, MarkShape::wholeCell, place, 80);
    ASSERT_EQ(view.rows, 24);
    EXPECT_EQ(view.at(1, 1).character, U'\u2554');
    EXPECT_EQ(view.at(1, 80).character, U'\u2557');
    EXPECT_EQ(view.at(24, 1).character, U'\u255A');
    EXPECT_EQ(view.at(24, 80).character, U'\u255D') << "no marker: only blank rows left out";
    for (int row = 2; row < 24; ++row) {
        EXPECT_EQ(view.at(row, 1).character, U'\u2551') << row;
        EXPECT_EQ(view.at(row, 80).character, U'\u2551') << row;
    }
    EXPECT_EQ(view.at(12, 30).character, U'M');
}

struct MarkerCase {
    const char* what;
    ViewPlace place;
    int columns;
    char32_t corner, besideIt;  // the view's bottom right cell and the one left of it
};

TEST(TerminalView, MarkersSayWhichWayTheRestLies) {
    const TerminalFrame frame = numberedFrame();
    // A row marker takes the corner and pushes a column marker one cell to the left; with only
    // columns hidden, the column marker has the corner. In the last case 60 columns from 11 end at
    // 70, so columns are hidden on both sides. A cell without a marker must keep the frame's
    // letter.
    const MarkerCase cases[] = {
        {"rows below", placeOf(rowRange(1, 24), 1, false, true), 80, U'\u2193',
         frame.at(24, 79).character},
        {"rows above", placeOf(rowRange(7, 30), 1, true, false), 80, U'\u2191',
         frame.at(30, 79).character},
        {"rows both ways", placeOf(rowRange(3, 26), 1, true, true), 80, U'\u2195',
         frame.at(26, 79).character},
        {"only blank rows left out", placeOf(rowRange(1, 24), 1), 80, frame.at(24, 80).character,
         frame.at(24, 79).character},
        {"columns right only", placeOf(rowRange(1, 30), 1), 60, U'\u2192',
         frame.at(30, 59).character},
        {"rows and columns", placeOf(rowRange(1, 20), 11, false, true), 60, U'\u2193', U'\u2194'},
    };
    for (const MarkerCase& entry : cases) {
        const TerminalView view = viewOf(frame, MarkShape::wholeCell, entry.place, entry.columns);
        EXPECT_EQ(view.at(view.rows, view.columns).character, entry.corner) << entry.what;
        EXPECT_EQ(view.at(view.rows, view.columns - 1).character, entry.besideIt) << entry.what;
    }
    const TerminalView whole = viewOf(frame, MarkShape::wholeCell, placeOf(rowRange(1, 30), 1), 80);
    EXPECT_EQ(whole.at(30, 80), frame.at(30, 80)) << "nothing hidden, no marker";
}

// Reads a view row back without its trailing blanks. The cast keeps one byte of each character, so
// this suits only ASCII text such as the message below.
std::string rowText(const TerminalView& view, int row) {
    std::string text;
    for (int column = 1; column <= view.columns; ++column) {
        text += static_cast<char>(view.at(row, column).character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(TerminalView, TooSmallAsksForTheLeastSizeAndSaysHowToLeave) {
    // The arguments are rows, then columns, and one of them below its least is enough. The message
    // puts columns first, so 8 rows and 30 columns read as 30 x 8.
    EXPECT_TRUE(tooSmallForAView(9, 80));
    EXPECT_TRUE(tooSmallForAView(30, 39));
    EXPECT_FALSE(tooSmallForAView(10, 40));
    const TerminalView view = tooSmallView(8, 30);
    EXPECT_EQ(rowText(view, 1), "This terminal is 30 x 8.");
    EXPECT_EQ(rowText(view, 2), "Quillfern needs 40 x 10.");
    EXPECT_EQ(rowText(view, 3), "Please make it larger,");
    EXPECT_EQ(rowText(view, 4), "or press Ctrl+C to end.");
    EXPECT_FALSE(view.cursor);
}

}  // namespace
}  // namespace quillfern
