#include "platform/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillfern {
namespace {

// A grid and a surface to draw into, without a Console: the outline is drawn pixel by pixel as
// drawBox draws it, and a written character blanks its cell's pixels as the Console does.
struct Screen {
    Console::Grid grid{};
    std::unique_ptr<Console::Surface> surface = std::make_unique<Console::Surface>();

    void plot(int x, int y, std::uint8_t colour) {
        (*surface)[static_cast<std::size_t>(y * Console::width + x)] = colour;
    }
    void outline(int x1, int y1, int x2, int y2, std::uint8_t colour) {
        for (int x = x1; x <= x2; ++x) plot(x, y1, colour), plot(x, y2, colour);
        for (int y = y1; y <= y2; ++y) plot(x1, y, colour), plot(x2, y, colour);
    }
    // The menu's frame: two nested outlines, green then light green.
    void drawFrame() {
        outline(1, 1, 638, 478, 2);
        outline(4, 4, 635, 475, 10);
    }
    // Writes a character the way the Console does: the cell is opaque, so its pixels are first
    // erased; the glyph itself is left out, the frame reads only blank cells.
    void write(int row, int column, unsigned char code, std::uint8_t colour) {
        grid[Console::cellIndex(row, column)] = {code, colour};
        for (int y = (row - 1) * 16; y < row * 16; ++y) {
            for (int x = (column - 1) * 8; x < column * 8; ++x) plot(x, y, 0);
        }
    }
    TerminalFrame compose(std::optional<CellPosition> mark = std::nullopt) const {
        return composeTerminalFrame(grid, *surface, mark);
    }
};

TEST(TerminalFrame, TheMenuFrameShowsAsADoubleFrame) {
    Screen screen;
    screen.drawFrame();
    const TerminalFrame frame = screen.compose();
    struct {
        int row, column;
        char32_t expected;
    } cases[] = {
        {1, 1, U'\u2554'},  // outer corner at (1,1) and inner at (4,4): both turn down-right
        {1, 2, U'\u2550'},  // rows y = 1 and y = 4 cross the whole cell
        {1, 79, U'\u2550'},
        {1, 80, U'\u2557'},  // x = 638 and 635 lie in the last column (632-639)
        {2, 1, U'\u2551'},
        {29, 80, U'\u2551'},
        {30, 1, U'\u255A'},  // y = 475 and 478 lie in the last row (464-479)
        {30, 40, U'\u2550'},
        {30, 80, U'\u255D'},
        {15, 40, U' '},  // nothing inside
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(frame.at(testCase.row, testCase.column).character, testCase.expected)
            << "row " << testCase.row << ", column " << testCase.column;
    }
    EXPECT_EQ(frame.at(1, 1).colour, 10);  // the brighter of the two lines
    EXPECT_EQ(frame.at(2, 1).colour, 10);
}

TEST(TerminalFrame, TextErasesTheLinesItCovers) {
    Screen screen;
    screen.drawFrame();
    screen.write(5, 1, ' ', 11);  // a tab's space over the frame's left edge
    screen.write(1, 10, 'Q', 1);  // text over the top edge
    const TerminalFrame frame = screen.compose();
    EXPECT_EQ(frame.at(5, 1), (TerminalCell{U' ', 11}));
    EXPECT_EQ(frame.at(1, 10), (TerminalCell{U'Q', 1}));
    EXPECT_EQ(frame.at(4, 1).character, U'\u2551');
}

TEST(TerminalFrame, LinesOverTextLeaveTheText) {
    Screen screen;
    screen.write(3, 3, 'A', 7);
    screen.outline(0, 32, 639, 47, 4);  // drawn after the text, across row 3
    const TerminalFrame frame = screen.compose();
    EXPECT_EQ(frame.at(3, 3), (TerminalCell{U'A', 7}));
    EXPECT_EQ(frame.at(3, 4).character, U'\u2550');  // y = 32 and 47: two lines, one per edge
}

TEST(TerminalFrame, ControlCodesShowAsTheirGlyphs) {
    Screen screen;
    screen.write(1, 1, 1, 15);
    screen.write(1, 2, 13, 15);
    screen.write(1, 3, 27, 15);
    const TerminalFrame frame = screen.compose();
    EXPECT_EQ(frame.at(1, 1).character, U'\u263A');
    EXPECT_EQ(frame.at(1, 2).character, U'\u266A');
    EXPECT_EQ(frame.at(1, 3).character, U'\u2190');
}

TEST(TerminalFrame, TheMarkedCellIsNotALine) {
    Screen screen;
    // The overwrite mark lights the whole of a blank cell.
    for (int y = 16; y < 32; ++y) {
        for (int x = 8; x < 16; ++x) screen.plot(x, y, 15);
    }
    EXPECT_EQ(screen.compose(CellPosition{2, 2}).at(2, 2).character, U' ');
    EXPECT_EQ(screen.compose(CellPosition{2, 2}).cursor->column, 2);
}

TEST(TerminalFrame, BoxCharactersByArms) {
    struct {
        LineArms arms;  // up, down, left, right
        char32_t expected;
    } cases[] = {
        {{0, 0, 0, 0}, U' '},      {{0, 0, 1, 1}, U'\u2500'},
        {{1, 1, 0, 0}, U'\u2502'}, {{0, 0, 0, 1}, U'\u2576'},  // a line that starts in the cell
        {{0, 1, 0, 0}, U'\u2577'}, {{0, 1, 0, 1}, U'\u250C'},
        {{0, 2, 0, 2}, U'\u2554'}, {{0, 1, 0, 2}, U'\u2552'},  // single down, double right
        {{0, 2, 0, 1}, U'\u2553'}, {{2, 0, 2, 0}, U'\u255D'},
        {{1, 1, 1, 1}, U'\u253C'}, {{2, 2, 2, 2}, U'\u256C'},
        {{2, 2, 1, 1}, U'\u256B'}, {{1, 1, 0, 2}, U'\u255E'},
        {{0, 2, 2, 2}, U'\u2566'}, {{2, 0, 1, 1}, U'\u2568'},
        {{0, 0, 1, 2}, U'\u2550'},  // weights differ along a line: the heavier one
    };
    for (const auto& testCase : cases) {
        const LineArms& arms = testCase.arms;
        EXPECT_EQ(boxCharacter(arms), testCase.expected)
            << arms.up << arms.down << arms.left << arms.right;
    }
}

TEST(TerminalFrame, ArmsNeedTheWholeHalfCovered) {
    Screen screen;
    // A horizontal line from x = 3 to 7 in the first cell: the left half (x 0-3) is not
    // covered, the right half (x 4-7) is.
    for (int x = 3; x < 8; ++x) screen.plot(x, 5, 7);
    EXPECT_EQ(lineArmsOf(*screen.surface, 1, 1), (LineArms{0, 0, 0, 1}));
}

}  // namespace
}  // namespace quillfern
