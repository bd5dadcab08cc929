#include "platform/terminal/terminal_frame.h"

#include <algorithm>

#include "console/cp437.h"

namespace quillfern {

namespace {

constexpr int halfWidth = Console::cellWidth / 2;
constexpr int halfHeight = Console::cellHeight / 2;

std::uint8_t pixelAt(const Console::Surface& surface, int x, int y) {
    return surface[static_cast<std::size_t>(y * Console::width + x)];
}

// Runs of neighbouring lines count once: only separate lines make a double line.
int countRuns(const bool* covered, int length) {
    int runs = 0;
    for (int index = 0; index < length; ++index) {
        if (covered[index] && (index == 0 || !covered[index - 1])) ++runs;
    }
    return runs < 2 ? runs : 2;
}

// Whether the pixel row y is set from x to x + length - 1.
bool rowCovered(const Console::Surface& surface, int x, int y, int length) {
    for (int offset = 0; offset < length; ++offset) {
        if (pixelAt(surface, x + offset, y) == 0) return false;
    }
    return true;
}

bool columnCovered(const Console::Surface& surface, int x, int y, int length) {
    for (int offset = 0; offset < length; ++offset) {
        if (pixelAt(surface, x, y + offset) == 0) return false;
    }
    return true;
}

bool isBlank(unsigned char code) {
    return code == ' ' || code == 0 || code == 255;
}

// A terminal cell has one colour for all the lines crossing it: the brightest of them (the
// highest index), so that a dark and a light line side by side show alike along their length and
// at their corners.
std::uint8_t lineColourOf(const Console::Surface& surface, int row, int column) {
    std::uint8_t brightest = 0;
    const int left = (column - 1) * Console::cellWidth;
    const int top = (row - 1) * Console::cellHeight;
    for (int y = top; y < top + Console::cellHeight; ++y) {
        for (int x = left; x < left + Console::cellWidth; ++x) {
            brightest = std::max<std::uint8_t>(brightest, pixelAt(surface, x, y) & 15);
        }
    }
    return brightest;
}

// The characters for corners, tees and crossings by their vertical and horizontal weights:
// [single vertical, single horizontal], [single, double], [double, single], [double, double].
struct WeightedShape {
    char32_t shapes[4];
};

char32_t byWeights(const WeightedShape& shape, int vertical, int horizontal) {
    return shape.shapes[(vertical - 1) * 2 + (horizontal - 1)];
}

constexpr WeightedShape downRight{{U'\u250C', U'\u2552', U'\u2553', U'\u2554'}};
constexpr WeightedShape downLeft{{U'\u2510', U'\u2555', U'\u2556', U'\u2557'}};
constexpr WeightedShape upRight{{U'\u2514', U'\u2558', U'\u2559', U'\u255A'}};
constexpr WeightedShape upLeft{{U'\u2518', U'\u255B', U'\u255C', U'\u255D'}};
constexpr WeightedShape verticalRight{{U'\u251C', U'\u255E', U'\u255F', U'\u2560'}};
constexpr WeightedShape verticalLeft{{U'\u2524', U'\u2561', U'\u2562', U'\u2563'}};
constexpr WeightedShape downHorizontal{{U'\u252C', U'\u2564', U'\u2565', U'\u2566'}};
constexpr WeightedShape upHorizontal{{U'\u2534', U'\u2567', U'\u2568', U'\u2569'}};
constexpr WeightedShape cross{{U'\u253C', U'\u256A', U'\u256B', U'\u256C'}};

}  // namespace

LineArms lineArmsOf(const Console::Surface& surface, int row, int column) {
    const int left = (column - 1) * Console::cellWidth;
    const int top = (row - 1) * Console::cellHeight;
    bool leftRows[Console::cellHeight], rightRows[Console::cellHeight];
    for (int offset = 0; offset < Console::cellHeight; ++offset) {
        leftRows[offset] = rowCovered(surface, left, top + offset, halfWidth);
        rightRows[offset] = rowCovered(surface, left + halfWidth, top + offset, halfWidth);
    }
    bool upColumns[Console::cellWidth], downColumns[Console::cellWidth];
    for (int offset = 0; offset < Console::cellWidth; ++offset) {
        upColumns[offset] = columnCovered(surface, left + offset, top, halfHeight);
        downColumns[offset] = columnCovered(surface, left + offset, top + halfHeight, halfHeight);
    }
    return {countRuns(upColumns, Console::cellWidth), countRuns(downColumns, Console::cellWidth),
            countRuns(leftRows, Console::cellHeight), countRuns(rightRows, Console::cellHeight)};
}

char32_t boxCharacter(const LineArms& arms) {
    const bool up = arms.up > 0, down = arms.down > 0, left = arms.left > 0, right = arms.right > 0;
    // Unicode has no line that changes weight halfway, so each direction takes its heavier arm.
    const int vertical = std::max(arms.up, arms.down);
    const int horizontal = std::max(arms.left, arms.right);
    const bool anyVertical = up || down, anyHorizontal = left || right;
    if (!anyVertical && !anyHorizontal) return U' ';
    if (!anyVertical) {
        if (horizontal == 2) return U'\u2550';
        return left && right ? U'\u2500' : left ? U'\u2574' : U'\u2576';
    }
    if (!anyHorizontal) {
        if (vertical == 2) return U'\u2551';
        return up && down ? U'\u2502' : up ? U'\u2575' : U'\u2577';
    }
    const WeightedShape* shape = nullptr;
    if (up && down) {
        shape = left && right ? &cross : right ? &verticalRight : &verticalLeft;
    } else if (down) {
        shape = left && right ? &downHorizontal : right ? &downRight : &downLeft;
    } else {
        shape = left && right ? &upHorizontal : right ? &upRight : &upLeft;
    }
    return byWeights(*shape, vertical, horizontal);
}

namespace {

void composeCell(const Console::Grid& grid, const Console::Surface& surface,
                 std::optional<CellPosition> mark, int row, int column, TerminalFrame& frame) {
    const std::size_t index = Console::cellIndex(row, column);
    const Cell& cell = grid[index];
    TerminalCell& shown = frame.cells[index];
    shown = {cp437ToUnicode(cell.character), cell.colour};
    // The mark lights the whole cell, which must not read as lines.
    const bool marked = mark && mark->row == row && mark->column == column;
    if (!isBlank(cell.character) || marked) return;
    const char32_t line = boxCharacter(lineArmsOf(surface, row, column));
    if (line != U' ') shown = {line, lineColourOf(surface, row, column)};
}

}  // namespace

TerminalFrame composeTerminalFrame(const Console::Grid& grid, const Console::Surface& surface,
                                   std::optional<CellPosition> mark) {
    TerminalFrame frame;
    frame.cursor = mark;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            composeCell(grid, surface, mark, row, column, frame);
        }
    }
    return frame;
}

const TerminalFrame& TerminalFrameComposer::compose(const Console& console) {
    const std::optional<CellPosition> mark = console.markedCell();
    const CellSet& changed = console.changedCells();
    const auto isMark = [](std::optional<CellPosition> at, int row, int column) {
        return at && at->row == row && at->column == column;
    };
    for (int row = 1; row <= Console::rows; ++row) {
        const bool markRow =
            (mark && mark->row == row) || (frame_.cursor && frame_.cursor->row == row);
        if (composed_ && !markRow && !changed.rowHasAny(row)) continue;
        for (int column = 1; column <= Console::columns; ++column) {
            // A cell the mark came to or left is composed again even where its pixels did not
            // change: a marked cell never reads as lines.
            if (composed_ && !changed.contains(row, column) && !isMark(mark, row, column) &&
                !isMark(frame_.cursor, row, column)) {
                continue;
            }
            composeCell(console.grid(), console.surface(), mark, row, column, frame_);
        }
    }
    frame_.cursor = mark;
    composed_ = true;
    return frame_;
}

}  // namespace quillfern
