// The screen written out for people and for tests: the text of each row as UTF-8, the colour each
// character was written in, and the whole 640 x 480 picture as a PNG in the screen's palette.
// The headless host keeps the frames it was shown in these forms, and --screen, --colors and
// --png write them; golden tests compare the same texts.
#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace quillfern {

// The character and colour of every cell of the 80 x 30 grid, row by row.
struct ScreenCells {
    Console::Grid cells{};

    const Cell& at(int row, int column) const { return cells[Console::cellIndex(row, column)]; }
};

ScreenCells captureCells(const Console& console);

// 30 lines, one per row, each ended by "\n": the row's glyphs as UTF-8, code 0 written as a
// space, and the blanks at the end of the row left off.
std::string screenText(const ScreenCells& screen);

// 30 lines of 80 characters, each ended by "\n": the hexadecimal digit of the colour each cell's
// character was written in, or "." where the cell is blank (a space or code 0).
std::string colourText(const ScreenCells& screen);

// Writes the surface as a 640 x 480 indexed PNG; false with the reason in `problem` when the
// file cannot be written.
bool writePng(const Console::Surface& surface, const std::string& path, std::string& problem);

}  // namespace quillfern
