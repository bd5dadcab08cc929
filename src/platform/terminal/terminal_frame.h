// What a text terminal shows of the Console: its 80 x 30 grid as Unicode characters with their
// palette colours, plus the lines `drawBox` left on the pixel surface. A terminal has no pixels,
// so a blank cell whose pixels hold line pixels shows the box-drawing character nearest to the
// lines that cross it (two lines side by side become a double line); where text erased the
// lines, the cell is blank again, as on the pixel screen. Pure, so tests can draw into a grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"

namespace quillfern {

struct TerminalCell {
    char32_t character = U' ';
    std::uint8_t colour = 0;
    bool operator==(const TerminalCell&) const = default;
};

struct TerminalFrame {
    std::array<TerminalCell, Console::columns * Console::rows> cells{};
    std::optional<CellPosition> cursor;  // where the line editor's mark stands

    const TerminalCell& at(int row, int column) const {
        return cells[Console::cellIndex(row, column)];
    }
};

// How many lines leave a cell through each side: 0, 1 or 2 (two or more show as a double line).
struct LineArms {
    int up = 0, down = 0, left = 0, right = 0;
    bool operator==(const LineArms&) const = default;
};

// The lines crossing the cell at `row`, `column`: a line reaches a side when it covers the whole
// half of the cell on that side.
LineArms lineArmsOf(const Console::Surface& surface, int row, int column);

// The box-drawing character nearest to the arms; a space when there are none.
char32_t boxCharacter(const LineArms& arms);

TerminalFrame composeTerminalFrame(const Console::Grid& grid, const Console::Surface& surface,
                                   std::optional<CellPosition> mark);

// The frame of a console kept from one present to the next. Finding the line characters reads
// every pixel of a blank cell, and a key changes a cell or two, so only the cells the console
// says changed since the last frame (and those the mark came to or left) are composed again.
class TerminalFrameComposer {
  public:
    // To be called for every frame the console presents, since each says only what changed.
    const TerminalFrame& compose(const Console& console);

  private:
    TerminalFrame frame_;
    bool composed_ = false;
};

}  // namespace quillfern
