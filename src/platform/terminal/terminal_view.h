// The part of the frame a terminal has room for. A terminal of 80 x 30 or more shows the whole
// frame at its top left. A shorter one, down to `minimumRows`, leaves out rows that show nothing
// before any row that shows something: the program's screens leave much of their height blank,
// so at the usual 80 x 24 the whole worksheet, every help page and the menu are seen, their rows
// in order with only blank rows taken out between them. Only where the rows that show something
// are more than the terminal has does the view follow the text cursor through them, and a marker
// in the view's bottom right cell says which way the rest lies. A narrower terminal, down to
// `minimumColumns`, shows the columns around the cursor, with a marker of its own. The view stays
// where it is until a row it needs is out of it, so typing moves nothing but the typed row.
// Below the least size the terminal shows only how large it needs to be. Pure, so that tests can
// lay out any size.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <vector>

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

// Which of the frame's rows show something, bit row - 1 for each row.
using FilledRows = std::bitset<Console::rows>;

// A row shows nothing when all it holds is blanks on the background (black throughout, so a
// glyph in black is a blank too), beside at most the sides of the frame round the screen in its
// first and last columns.
bool rowShowsSomething(const TerminalFrame& frame, int row);
FilledRows filledRowsOf(const TerminalFrame& frame);

// The frame's rows in view, top to bottom, and whether rows that show something are left out
// above or below them.
struct RowChoice {
    std::vector<int> rows;
    bool hiddenAbove = false;
    bool hiddenBelow = false;
    bool operator==(const RowChoice&) const = default;
};

// The rows a terminal of `terminalRows` shows: every row that shows something and the cursor's,
// as long as they fit, with as many blank rows as there is room for, those nearest the top of
// the screen (the program's screens leave their free space at the bottom). `previous` stays as
// it is while it still holds all of those; where they do not fit, the ones nearest the cursor.
RowChoice chooseRows(const RowChoice& previous, const FilledRows& filled, int cursorRow,
                     int terminalRows);

// The first column in view on a terminal of `terminalColumns`, so that `focusColumn` is in view
// with up to a few columns either side, moving no further from `previousFirst` than that needs.
int followColumn(int previousFirst, int terminalColumns, int focusColumn);

// Where a view lies on the frame.
struct ViewPlace {
    RowChoice rows;
    int firstColumn = 1;
    bool operator==(const ViewPlace&) const = default;
};

// The place of the view of `frame` on a terminal of `terminalRows` x `terminalColumns`, with
// `focus` (the line editor's mark, else the text cursor) in it, moved from `previous` only where
// that no longer shows what it must.
ViewPlace placeView(const ViewPlace& previous, const TerminalFrame& frame, CellPosition focus,
                    int terminalRows, int terminalColumns);

constexpr int minimumRows = 10;
constexpr int minimumColumns = 40;

bool tooSmallForAView(int terminalRows, int terminalColumns);

// The view of `frame` at `place`, with the markers of what lies outside it.
TerminalView viewOf(const TerminalFrame& frame, MarkShape shape, const ViewPlace& place,
                    int terminalColumns);

// The request to make a too small terminal larger, and how to leave instead.
TerminalView tooSmallView(int terminalRows, int terminalColumns);

}  // namespace quillfern
