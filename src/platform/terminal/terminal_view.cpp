/*
 * Cuts a terminal-sized window out of the full frame, or fills a view with a request for more
 * room. followFocus works out the origin, rows and columns separately by the same rule, and viewOf
 * copies the cells from there, shifts the cursor into view cells and lays the arrows on top.
 * Nothing is kept between calls: the caller holds the origin and hands it back as the previous
 * one. viewOf does not clamp the origin, so it must fit the same terminal size, as one from
 * followFocus does.
 */
#include "platform/terminal/terminal_view.h"

#include <algorithm>
#include <string>

namespace quillfern {

namespace {

// Rows and columns kept in view beyond the focus where the terminal has room for them.
constexpr int rowMargin = 3;
constexpr int columnMargin = 10;

// Light grey on black, the colour of a prompt; the marker shows in bright white.
constexpr std::uint8_t plainColour = 7;
constexpr std::uint8_t markerColour = 15;

// Works along one direction, counting from 1. With 10 of 30 rows, margin 3, previous 1 and focus
// 12, the view must reach row 15, so it starts at 15 - 10 + 1 = 6 and shows rows 6 to 15.
int follow(int previous, int length, int total, int focus, int margin) {
    if (length >= total) return 1;
    // At most half the view, so that the margins on both sides of the focus fit at once: a length
    // of 5 allows 2, not 3.
    const int around = std::min(margin, (length - 1) / 2);
    int first = std::clamp(previous, 1, total - length + 1);
    if (focus - around < first) first = focus - around;
    if (focus + around > first + length - 1) first = focus + around - length + 1;
    // Near an edge of the frame the margin gives way, so that the view does not run past the
    // frame.
    return std::clamp(first, 1, total - length + 1);
}

// The arrow for what lies beyond the view along one direction, or nothing.
std::optional<char32_t> arrowFor(bool before, bool after, char32_t backward, char32_t forward,
                                 char32_t both) {
    if (before && after) return both;
    if (before) return backward;
    if (after) return forward;
    return std::nullopt;
}

}  // namespace

bool tooSmallForAView(int terminalRows, int terminalColumns) {
    return terminalRows < minimumRows || terminalColumns < minimumColumns;
}

ViewOrigin followFocus(ViewOrigin previous, int terminalRows, int terminalColumns,
                       CellPosition focus) {
    const int row = std::clamp(focus.row, 1, static_cast<int>(Console::rows));
    const int column = std::clamp(focus.column, 1, static_cast<int>(Console::columns));
    return {follow(previous.row, terminalRows, Console::rows, row, rowMargin),
            follow(previous.column, terminalColumns, Console::columns, column, columnMargin)};
}

TerminalView viewOf(const TerminalFrame& frame, MarkShape shape, ViewOrigin origin,
                    int terminalRows, int terminalColumns) {
    TerminalView view;
    view.rows = std::min(terminalRows, static_cast<int>(Console::rows));
    view.columns = std::min(terminalColumns, static_cast<int>(Console::columns));
    view.cursorShape = shape;
    for (int row = 1; row <= view.rows; ++row) {
        for (int column = 1; column <= view.columns; ++column) {
            view.at(row, column) = frame.at(origin.row + row - 1, origin.column + column - 1);
        }
    }
    if (frame.cursor) {
        const int row = frame.cursor->row - origin.row + 1;
        // A cursor past the frame's last column is shown on that column.
        const int column =
            std::min(frame.cursor->column, static_cast<int>(Console::columns)) - origin.column + 1;
        // A cursor outside the view is left unset, and the screen then hides it.
        if (row >= 1 && row <= view.rows && column >= 1 && column <= view.columns) {
            view.cursor = CellPosition{row, column};
        }
    }
    const auto rowsArrow = arrowFor(origin.row > 1, origin.row + view.rows - 1 < Console::rows,
                                    U'\u2191', U'\u2193', U'\u2195');
    const auto columnsArrow =
        arrowFor(origin.column > 1, origin.column + view.columns - 1 < Console::columns, U'\u2190',
                 U'\u2192', U'\u2194');
    // The corner goes to the first arrow there is: with only columns hidden, their arrow takes it;
    // with both, it stands one cell to the left.
    int markerColumn = view.columns;
    for (const auto& arrow : {rowsArrow, columnsArrow}) {
        if (!arrow) continue;
        view.at(view.rows, markerColumn--) = {*arrow, markerColour};
    }
    return view;
}

TerminalView tooSmallView(int terminalRows, int terminalColumns) {
    TerminalView view;
    // At least one row and column, even when the reported size is zero.
    view.rows = std::clamp(terminalRows, 1, static_cast<int>(Console::rows));
    view.columns = std::clamp(terminalColumns, 1, static_cast<int>(Console::columns));
    for (TerminalCell& cell : view.cells) cell = {U' ', plainColour};
    // Short lines, so that even a very small terminal shows the request whole.
    const std::string lines[] = {
        "This terminal is " + std::to_string(terminalColumns) + " x " +
            std::to_string(terminalRows) + ".",
        "Quillfern needs " + std::to_string(minimumColumns) + " x " + std::to_string(minimumRows) +
            ".",
        "Please make it larger,",
        "or press Ctrl+C to end.",
    };
    int row = 1;
    for (const std::string& line : lines) {
        if (row > view.rows) break;
        // A line longer than the view is cut off, not wrapped.
        for (int column = 1; column <= view.columns && column <= static_cast<int>(line.size());
             ++column) {
            view.at(row, column) = {static_cast<char32_t>(line[column - 1]), plainColour};
        }
        ++row;
    }
    return view;
}

}  // namespace quillfern
