/*
 * Finds a row's last non-blank cell from the right, then converts everything before and including
 * it.
 */
#include "console/grid_text.h"

#include "console/cp437.h"

namespace quillfern {

namespace {

// Code 255 does not count, so it survives at a row's end.
bool isBlank(const Cell& cell) {
    return cell.character == ' ' || cell.character == 0;
}

}  // namespace

std::string unicodeRowText(const Console::Grid& grid, int row) {
    // Reaches 0 on a blank row, giving an empty string.
    int last = Console::columns;
    while (last >= 1 && isBlank(grid[Console::cellIndex(row, last)])) --last;
    std::string text;
    for (int column = 1; column <= last; ++column) {
        // Code 0's glyph is a blank.
        appendUtf8(text, cp437ToUnicode(grid[Console::cellIndex(row, column)].character));
    }
    return text;
}

}  // namespace quillfern
