// The screen's geometry and its cells, shared by the console's grid, its sets of cells and its
// pixels: 80 columns by 30 rows of cells, each 8 x 16 pixels of the 640 x 480 surface. Rows and
// columns count from 1, pixels from 0.
#pragma once

#include <cstdint>

namespace quillfern {

namespace screen {
inline constexpr int columns = 80;
inline constexpr int rows = 30;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;
inline constexpr int width = columns * cellWidth;
inline constexpr int height = rows * cellHeight;
}  // namespace screen

// What a cell of the text grid holds: the character last written there and its colour.
struct Cell {
    unsigned char character = ' ';
    std::uint8_t colour = 0;

    bool operator==(const Cell&) const = default;
};

struct CellPosition {
    int row = 1;
    int column = 1;
};

// The line editor's cursor mark: the whole cell in overwrite mode, its lower half in insert mode.
enum class MarkShape { wholeCell, lowerHalf };

}  // namespace quillfern
