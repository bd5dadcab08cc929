// The part of the frame a terminal has room for. A terminal of 80 x 30 or more shows the whole
// frame at its top left. A smaller one, down to `minimumRows` x `minimumColumns`, shows a window
// onto it that follows the text cursor, so the row being typed on stays in view with rows around
// it, and a marker in the view's bottom right cell says which way the rest lies (with a second
// one beside it when columns are hidden too). Below that size the terminal shows only how large
// it needs to be. Pure, so that tests can lay out any size.
#pragma once

#include <array>
#include <optional>

#include "platform/terminal/terminal_frame.h"

namespace quillfern {

// What the terminal is to show, from its top left cell: at most 80 x 30 cells.
struct TerminalView {
    int rows = Console::rows;
    int columns = Console::columns;
    std::array<TerminalCell, Console::columns * Console::rows> cells{};
    std::optional<CellPosition> cursor;  // in view cells, from 1
    MarkShape cursorShape = MarkShape::wholeCell;

    const TerminalCell& at(int row, int column) const {
        return cells[Console::cellIndex(row, column)];
    }
    TerminalCell& at(int row, int column) { return cells[Console::cellIndex(row, column)]; }
};

// The frame's first row and column in view.
struct ViewOrigin {
    int row = 1;
    int column = 1;
    bool operator==(const ViewOrigin&) const = default;
};

constexpr int minimumRows = 10;
constexpr int minimumColumns = 40;

bool tooSmallForAView(int terminalRows, int terminalColumns);

// Where the view of `terminalRows` x `terminalColumns` starts so that `focus` is in it with up
// to a few rows and columns around it, moving no further from `previous` than that needs.
ViewOrigin followFocus(ViewOrigin previous, int terminalRows, int terminalColumns,
                       CellPosition focus);

// The view of `frame` from `origin`, with the markers of what lies outside it.
TerminalView viewOf(const TerminalFrame& frame, MarkShape shape, ViewOrigin origin,
                    int terminalRows, int terminalColumns);

// The request to make a too small terminal larger, and how to leave instead.
TerminalView tooSmallView(int terminalRows, int terminalColumns);

}  // namespace quillfern
