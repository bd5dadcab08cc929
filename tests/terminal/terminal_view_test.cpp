/*
 * Checks how a terminal smaller than the console frame shows part of it. The tests follow the
 * order a caller would use: pick an origin from the focus, cut the view out of the frame at that
 * origin, mark the hidden sides, and fall back to a text notice when the terminal is too small.
 * Positions are 1-based and given row first. Two tests cut their views from a generated frame of
 * letters, so a misplaced cell shows up as a wrong character.
 */
#include "platform/terminal/terminal_view.h"

#include <gtest/gtest.h>

namespace quillfern {
namespace {

// The focus is in frame coordinates. The previous origin matters because the view moves only when
// the focus comes too near an edge: from row 7, a focus on row 8 wants 3 rows above it, so the
// origin becomes 8 - 3 = 5.
struct FollowCase {
    const char* what;
    ViewOrigin previous;
    int rows, columns;
    CellPosition focus;
    ViewOrigin expected;
};

TEST(TerminalView, FollowsTheFocusWithRowsAroundIt) {
    const FollowCase cases[] = {
        {"whole frame fits", {1, 1}, 30, 80, {29, 80}, {1, 1}},
        {"focus in view stays put", {1, 1}, 24, 80, {10, 5}, {1, 1}},
        // 24 rows from row 1 end at 24; row 23 wants 3 rows below it: 26 - 24 + 1 = 3.
        {"down near the bottom edge", {1, 1}, 24, 80, {23, 1}, {3, 1}},
        {"bottom of the frame", {1, 1}, 24, 80, {30, 1}, {7, 1}},
        {"back up near the top edge", {7, 1}, 24, 80, {8, 1}, {5, 1}},
        {"top of the frame", {7, 1}, 24, 80, {1, 1}, {1, 1}},
        {"one row short", {1, 1}, 29, 80, {30, 1}, {2, 1}},
        // 60 columns: column 75 wants 10 to its right, clamped to the frame: 80 - 60 + 1 = 21.
        {"narrow, far right", {1, 1}, 20, 60, {12, 75}, {1, 21}},
        {"narrow, back left", {2, 21}, 20, 60, {12, 25}, {2, 15}},
        {"pending column counts as 80", {1, 1}, 24, 60, {1, 81}, {1, 21}},
    };
    for (const FollowCase& entry : cases) {
        EXPECT_EQ(followFocus(entry.previous, entry.rows, entry.columns, entry.focus),
                  entry.expected)
            << entry.what;
    }
}

// Horizontal and vertical neighbours always get different letters, so a view shifted by one row or
// one column fails the comparison. Cell (5, 11) holds 'A' + 16 = 'Q'.
TerminalFrame numberedFrame() {
    TerminalFrame frame;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            frame.cells[static_cast<std::size_t>((row - 1) * Console::columns + column - 1)] = {
                static_cast<char32_t>(U'A' + (row + column) % 26), 7};
        }
    }
    return frame;
}

TEST(TerminalView, ShowsTheFrameFromItsOriginWithTheCursorMoved) {
    TerminalFrame frame = numberedFrame();
    frame.cursor = CellPosition{20, 30};
    const TerminalView view = viewOf(frame, MarkShape::lowerHalf, {5, 11}, 24, 60);
    EXPECT_EQ(view.rows, 24);
    EXPECT_EQ(view.columns, 60);
    EXPECT_EQ(view.at(1, 1), frame.at(5, 11));
    // View cell (r, c) is frame cell (r + 5 - 1, c + 11 - 1), and the cursor moves the opposite
    // way: 20 - 5 + 1 = 16.
    EXPECT_EQ(view.at(10, 40), frame.at(14, 50));
    // Must stop the test on failure, since the next lines dereference the cursor.
    ASSERT_TRUE(view.cursor);
    EXPECT_EQ(view.cursor->row, 16);
    EXPECT_EQ(view.cursor->column, 20);
    EXPECT_EQ(view.cursorShape, MarkShape::lowerHalf);
}

struct MarkerCase {
    const char* what;
    ViewOrigin origin;
    int rows, columns;
    char32_t corner, besideIt;  // the view's bottom right cell and the one left of it
};

TEST(TerminalView, MarkersSayWhichWayTheRestLies) {
    const TerminalFrame frame = numberedFrame();
    // Row markers take the corner, and a column marker moves one cell left only when both are
    // needed. In the last case columns 11 to 70 of 80 show, hence the two-way arrow.
    const MarkerCase cases[] = {
        {"rows below", {1, 1}, 24, 80, U'\u2193', frame.at(24, 79).character},
        {"rows above", {7, 1}, 24, 80, U'\u2191', frame.at(30, 79).character},
        {"rows both ways", {3, 1}, 24, 80, U'\u2195', frame.at(26, 79).character},
        {"columns right only", {1, 1}, 30, 60, U'\u2192', frame.at(30, 59).character},
        {"rows and columns", {1, 11}, 20, 60, U'\u2193', U'\u2194'},
    };
    for (const MarkerCase& entry : cases) {
        const TerminalView view =
            viewOf(frame, MarkShape::wholeCell, entry.origin, entry.rows, entry.columns);
        EXPECT_EQ(view.at(view.rows, view.columns).character, entry.corner) << entry.what;
        EXPECT_EQ(view.at(view.rows, view.columns - 1).character, entry.besideIt) << entry.what;
    }
    const TerminalView whole = viewOf(frame, MarkShape::wholeCell, {1, 1}, 30, 80);
    EXPECT_EQ(whole.at(30, 80), frame.at(30, 80)) << "nothing hidden, no marker";
}

// Trailing blanks are dropped so expected text need not be padded to the view's width. The
// narrowing cast suits ASCII rows only, not the arrow markers.
std::string rowText(const TerminalView& view, int row) {
    std::string text;
    for (int column = 1; column <= view.columns; ++column) {
        text += static_cast<char>(view.at(row, column).character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(TerminalView, TooSmallAsksForTheLeastSizeAndSaysHowToLeave) {
    EXPECT_TRUE(tooSmallForAView(9, 80));
    EXPECT_TRUE(tooSmallForAView(30, 39));
    // The limits are inclusive: exactly 10 rows by 40 columns still gets a view.
    EXPECT_FALSE(tooSmallForAView(10, 40));
    const TerminalView view = tooSmallView(8, 30);
    // Arguments are rows then columns, but the message prints columns first.
    EXPECT_EQ(rowText(view, 1), "This terminal is 30 x 8.");
    EXPECT_EQ(rowText(view, 2), "Quillfern needs 40 x 10.");
    EXPECT_EQ(rowText(view, 3), "Please make it larger,");
    EXPECT_EQ(rowText(view, 4), "or press Ctrl+C to end.");
    EXPECT_FALSE(view.cursor);
}

}  // namespace
}  // namespace quillfern
