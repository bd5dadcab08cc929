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

// The first of `length` places in view out of `total`, so that `focus` is in view with up to
// `margin` places beyond it, moving from `previous` no further than that needs (all from 1).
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

// A blank, or a glyph in the background's own colour: either shows only the background.
bool isBlank(const TerminalCell& cell) {
    return cell.character == U' ' || cell.character == U'\u00A0' || cell.colour == 0;
}

// What the frame round the screen leaves in a row's first and last cells between its top and
// bottom: a single or a double line down the side.
bool isFrameSide(char32_t character) {
    return character == U'\u2502' || character == U'\u2551';
}

}  // namespace

bool rowShowsSomething(const TerminalFrame& frame, int row) {
    for (int column = 1; column <= Console::columns; ++column) {
        const TerminalCell& cell = frame.at(row, column);
        if (isBlank(cell)) continue;
        const bool side = column == 1 || column == Console::columns;
        if (side && isFrameSide(cell.character)) continue;
        return true;
    }
    return false;
}

FilledRows filledRowsOf(const TerminalFrame& frame) {
    FilledRows filled;
    for (int row = 1; row <= Console::rows; ++row) {
        filled[static_cast<std::size_t>(row - 1)] = rowShowsSomething(frame, row);
    }
    return filled;
}

RowChoice chooseRows(const RowChoice& previous, const FilledRows& filled, int cursorRow,
                     int terminalRows) {
    const int height = std::clamp(terminalRows, 1, static_cast<int>(Console::rows));
    const int cursor = std::clamp(cursorRow, 1, static_cast<int>(Console::rows));
    const auto needed = [&](int row) {
        return row == cursor || filled[static_cast<std::size_t>(row - 1)];
    };
    std::vector<int> neededRows;
    for (int row = 1; row <= Console::rows; ++row) {
        if (needed(row)) neededRows.push_back(row);
    }
    const int neededCount = static_cast<int>(neededRows.size());

    if (neededCount <= height) {
        // A view that still shows every row it must is kept, so that nothing moves while only
        // blank rows or the cursor's place within the view change.
        if (static_cast<int>(previous.rows.size()) == height &&
            std::ranges::includes(previous.rows, neededRows)) {
            return {previous.rows, false, false};
        }
        RowChoice choice;
        int blanksLeft = height - neededCount;
        for (int row = 1; row <= Console::rows; ++row) {
            if (needed(row)) {
                choice.rows.push_back(row);
            } else if (blanksLeft > 0) {
                choice.rows.push_back(row);
                --blanksLeft;
            }
        }
        return choice;
    }

    // Every blank row but the cursor's is left out, and the view follows the cursor through the
    // rest, from where it stood as far as it can.
    const int cursorIndex =
        static_cast<int>(std::ranges::find(neededRows, cursor) - neededRows.begin());
    const int previousTop = previous.rows.empty() ? 1 : previous.rows.front();
    const int previousIndex =
        static_cast<int>(std::ranges::lower_bound(neededRows, previousTop) - neededRows.begin());
    const int first =
        follow(previousIndex + 1, height, neededCount, cursorIndex + 1, rowMargin) - 1;
    RowChoice choice;
    choice.rows.assign(neededRows.begin() + first, neededRows.begin() + first + height);
    choice.hiddenAbove = first > 0;
    choice.hiddenBelow = first + height < neededCount;
    return choice;
}

int followColumn(int previousFirst, int terminalColumns, int focusColumn) {
    const int column = std::clamp(focusColumn, 1, static_cast<int>(Console::columns));
    return follow(previousFirst, terminalColumns, Console::columns, column, columnMargin);
}

ViewPlace placeView(const ViewPlace& previous, const TerminalFrame& frame, CellPosition focus,
                    int terminalRows, int terminalColumns) {
    ViewPlace place;
    // A terminal with room for every row shows them all, whatever they hold.
    const FilledRows filled = terminalRows >= Console::rows ? FilledRows{} : filledRowsOf(frame);
    place.rows = chooseRows(previous.rows, filled, focus.row, terminalRows);
    place.firstColumn = followColumn(previous.firstColumn, terminalColumns, focus.column);
    return place;
}

bool tooSmallForAView(int terminalRows, int terminalColumns) {
    return terminalRows < minimumRows || terminalColumns < minimumColumns;
}

TerminalView viewOf(const TerminalFrame& frame, MarkShape shape, const ViewPlace& place,
                    int terminalColumns) {
    TerminalView view;
    view.rows = static_cast<int>(place.rows.rows.size());
    view.columns = std::min(terminalColumns, static_cast<int>(Console::columns));
    view.cursorShape = shape;
    const int firstColumn = place.firstColumn;
    for (int row = 1; row <= view.rows; ++row) {
        const int frameRow = place.rows.rows[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= view.columns; ++column) {
            view.at(row, column) = frame.at(frameRow, firstColumn + column - 1);
        }
        if (frame.cursor && frame.cursor->row == frameRow) {
            const int cursorColumn =
                std::min(frame.cursor->column, static_cast<int>(Console::columns)) - firstColumn +
                1;
            if (cursorColumn >= 1 && cursorColumn <= view.columns) {
                view.cursor = CellPosition{row, cursorColumn};
            }
        }
    }
    const auto rowsArrow =
        arrowFor(place.rows.hiddenAbove, place.rows.hiddenBelow, U'\u2191', U'\u2193', U'\u2195');
    const auto columnsArrow =
        arrowFor(firstColumn > 1, firstColumn + view.columns - 1 < Console::columns, U'\u2190',
                 U'\u2192', U'\u2194');
    int markerColumn = view.columns;
    for (const auto& arrow : {rowsArrow, columnsArrow}) {
        if (!arrow || view.rows == 0) continue;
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
