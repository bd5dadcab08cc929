#include "console/pixel_cache.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace quillfern {

namespace {

using screen::cellHeight;
using screen::cellWidth;
using screen::columns;
using screen::height;
using screen::rows;
using screen::width;

// For each glyph byte, the eight pixels it covers as a word with 0xFF where a bit is set (the
// high bit leftmost, so the first byte in memory). A cell row is then one masked 8-byte store.
struct GlyphMasks {
    std::array<std::uint64_t, 256> masks{};

    GlyphMasks() {
        for (int bits = 0; bits < 256; ++bits) {
            std::array<std::uint8_t, 8> pixels{};
            for (int x = 0; x < 8; ++x) {
                pixels[static_cast<std::size_t>(x)] = (bits & (0x80 >> x)) ? 0xFF : 0x00;
            }
            std::memcpy(&masks[static_cast<std::size_t>(bits)], pixels.data(), pixels.size());
        }
    }
};

const GlyphMasks& glyphMasks() {
    static const GlyphMasks table;
    return table;
}

std::uint64_t repeatedByte(int colour) {
    return static_cast<std::uint64_t>(colour & 0x0F) * 0x0101010101010101ULL;
}

std::size_t pixelOffset(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
}

// The first pixel of the cell's top row.
std::size_t cellOrigin(int row, int column) {
    return pixelOffset((column - 1) * cellWidth, (row - 1) * cellHeight);
}

// Where pixel `x`, `y` of the screen stands in its cell's own pixels.
std::size_t offsetInCell(int x, int y) {
    return static_cast<std::size_t>((y % cellHeight) * cellWidth + x % cellWidth);
}

// Sets `count` pixels from `pixels` on to `value`: whether any was not already. A whole cell's
// width is one 8-byte word, compared and stored at once.
bool paintPixels(std::uint8_t* pixels, int count, std::uint8_t value) {
    if (count == cellWidth) {
        const std::uint64_t line = repeatedByte(value);
        std::uint64_t shown;
        std::memcpy(&shown, pixels, sizeof shown);
        if (shown == line) return false;
        std::memcpy(pixels, &line, sizeof line);
        return true;
    }
    if (std::all_of(pixels, pixels + count,
                    [value](std::uint8_t pixel) { return pixel == value; })) {
        return false;
    }
    std::fill_n(pixels, count, value);
    return true;
}

// Sets `count` pixels of a cell's own, one a row down from `first`, to `value`: whether any was
// not already. They are only read until one differs, so that a line drawn again over itself, as
// the frame round every screen is, stores nothing.
bool paintPixelColumn(std::uint8_t* first, std::size_t count, std::uint8_t value) {
    std::size_t same = 0;
    while (same < count && first[same * cellWidth] == value) ++same;
    if (same == count) return false;
    for (std::size_t line = same; line < count; ++line) first[line * cellWidth] = value;
    return true;
}

// Exclusive-ors the mark's lines of a cell's 16 rows of 8 pixels with `ink`: all of them for
// the whole cell, the lower 8 for its lower half.
void exclusiveOrLines(std::uint8_t* cellPixels, MarkShape shape, std::uint64_t ink) {
    const int firstLine = shape == MarkShape::lowerHalf ? cellHeight / 2 : 0;
    std::uint8_t* pixels = cellPixels + static_cast<std::size_t>(firstLine * cellWidth);
    for (int line = firstLine; line < cellHeight; ++line, pixels += cellWidth) {
        std::uint64_t cellRow;
        std::memcpy(&cellRow, pixels, sizeof cellRow);
        cellRow ^= ink;
        std::memcpy(pixels, &cellRow, sizeof cellRow);
    }
}

}  // namespace

PixelCache::PixelCache(const Cell* grid, const Font& font, ChangedCells& changes, CellSet& inked,
                       LinePainting linePainting)
    : grid_(grid), font_(font), linePainting_(linePainting), changes_(changes), inked_(inked) {
    // The surface is painted whole when made.
    unpainted_.addAll();
}

// ---- Characters -------------------------------------------------------------------------------

void PixelCache::cellOverLines(int row, int column, bool written) {
    // The glyph covers the lines or the mark: whether the cell changed is in its pixels. They are
    // kept, now its glyph's, so that lines drawn over it again before anything else is written
    // there (the frame round the menu, drawn again at every pass) find them ready.
    overdrawn_.remove(row, column);
    const CellPixels glyph = glyphPixels(row, column);
    CellPixels& pixels = ownPixels(row, column);
    const bool differs = pixels != glyph;
    pixels = glyph;
    glyphInPixels_.add(row, column);
    if (differs || written) {
        changes_.add(row, column);
        unpainted_.add(row, column);
    }
}

void PixelCache::paintGlyph(int row, int column, CellPixels& pixels) const {
    const Cell& cell = grid_[cellIndex(row, column)];
    const std::uint8_t* glyph = font_.glyph(cell.character);
    const std::uint64_t ink = repeatedByte(cell.colour);
    const auto& masks = glyphMasks().masks;
    for (int line = 0; line < cellHeight; ++line) {
        const std::uint64_t cellRow = masks[glyph[line]] & ink;
        std::memcpy(&pixels[static_cast<std::size_t>(line * cellWidth)], &cellRow, sizeof cellRow);
    }
}

PixelCache::CellPixels PixelCache::glyphPixels(int row, int column) const {
    CellPixels pixels;
    paintGlyph(row, column, pixels);
    return pixels;
}

PixelCache::CellPixels& PixelCache::ownPixels(int row, int column) {
    const std::uint16_t block = blockOf_[cellIndex(row, column)];
    assert(block != 0);
    return blocks_[block - 1u];
}

const PixelCache::CellPixels& PixelCache::ownPixels(int row, int column) const {
    const std::uint16_t block = blockOf_[cellIndex(row, column)];
    assert(block != 0);
    return blocks_[block - 1u];
}

PixelCache::CellPixels& PixelCache::givenPixels(int row, int column) {
    std::uint16_t& block = blockOf_[cellIndex(row, column)];
    if (block == 0) {
        // Left unset, so that the pages of a block are given to the process only when it is first
        // drawn on (make_unique_for_overwrite does this, but the web build's library lacks it).
        if (!blocks_) blocks_.reset(new CellPixels[static_cast<std::size_t>(columns * rows)]);
        block = ++blocksGiven_;
    }
    return blocks_[block - 1u];
}

PixelCache::CellPixels& PixelCache::pixelsToDrawOver(int row, int column) {
    if (overdrawn_.contains(row, column) || glyphInPixels_.contains(row, column)) {
        return ownPixels(row, column);
    }
    CellPixels& pixels = givenPixels(row, column);
    paintGlyph(row, column, pixels);
    glyphInPixels_.add(row, column);
    return pixels;
}

// ---- Clearing and scrolling -------------------------------------------------------------------

void PixelCache::beforeClearing(int first, int last) {
    settleMark();
    if (first == 1 && last == rows) {
        dropPendingLines();
    } else {
        paintPendingLines();
    }
}

void PixelCache::rowCleared(int row, const CellSet::Row& inked) {
    // A blank in colour 0 paints no pixel. The cells with lines or the mark over them show their
    // blank glyph again; their own pixels are blanked here, so that the same lines drawn again
    // (the frame round every screen) are drawn over black with no glyph made first.
    const CellSet::Row overdrawn = overdrawn_.row(row);
    overdrawn.forEachColumn([this, row](int column) { ownPixels(row, column).fill(0); });
    glyphInPixels_.setRow(row, overdrawn);
    unpainted_.addRow(row, inked);
    unpainted_.addRow(row, overdrawn);
    overdrawn_.clearRow(row);
}

void PixelCache::scrollUp(int lastRow) {
    settleMark();
    paintPendingLines();
    // Only the pixels that are more than their cell's glyph (a box line, the mark) are moved up;
    // every other cell that may now differ from its pixels is painted from the grid when read.
    // A cell changed unless it and the one below it were both blank; a blank row stays blank.
    for (int row = 1; row < lastRow; ++row) {
        changes_.addRow(row, inked_.row(row));
        changes_.addRow(row, inked_.row(row + 1));
        CellSet::Row repaint = inked_.row(row);
        repaint |= inked_.row(row + 1);
        repaint |= unpainted_.row(row);
        const CellSet::Row moved = overdrawn_.row(row + 1);
        moved.forEachColumn(
            [this, row](int column) { givenPixels(row, column) = ownPixels(row + 1, column); });
        repaint |= overdrawn_.row(row);
        repaint |= moved;
        unpainted_.setRow(row, repaint);
        overdrawn_.setRow(row, moved);
        glyphInPixels_.clearRow(row);
        inked_.setRow(row, inked_.row(row + 1));
    }
    changes_.addRow(lastRow, inked_.row(lastRow));
    unpainted_.addRow(lastRow, inked_.row(lastRow));
    unpainted_.addRow(lastRow, overdrawn_.row(lastRow));
    overdrawn_.clearRow(lastRow);
    glyphInPixels_.clearRow(lastRow);
    inked_.clearRow(lastRow);
}

// ---- Lines ------------------------------------------------------------------------------------

PixelCache::Box PixelCache::Box::clipped() const {
    return {std::max(left, 0), std::max(top, 0), std::min(right, width - 1),
            std::min(bottom, height - 1), colour};
}

template <typename Act>
void PixelCache::forEachRowCrossed(const Box& box, Act act) {
    const Box onSurface = box.clipped();
    const auto rowOf = [](int y) { return y / cellHeight + 1; };
    const auto columnOf = [](int x) { return x / cellWidth + 1; };
    CellSet::Row sides;
    if (onSurface.top <= onSurface.bottom) {
        for (const int x : {box.left, box.right}) {
            if (x >= 0 && x < width) sides.add(columnOf(x));
        }
    }
    CellSet::Row across;
    if (onSurface.left <= onSurface.right) {
        across = CellSet::Row::columnsFrom(columnOf(onSurface.left), columnOf(onSurface.right));
    }
    const bool topShown = box.top >= 0 && box.top < height;
    const bool bottomShown = box.bottom >= 0 && box.bottom < height;
    if (!sides.any() && !(across.any() && (topShown || bottomShown))) return;
    // Both are on the surface here: a line across it, or down it, lies between them.
    for (int row = rowOf(onSurface.top); row <= rowOf(onSurface.bottom); ++row) {
        CellSet::Row crossed = sides;
        if ((topShown && row == rowOf(box.top)) || (bottomShown && row == rowOf(box.bottom))) {
            crossed |= across;
        }
        if (crossed.any()) act(row, crossed);
    }
}

bool PixelCache::crosses(const Box& box, CellPosition cell) {
    bool found = false;
    forEachRowCrossed(box, [&](int row, const CellSet::Row& crossed) {
        found = found || (row == cell.row && crossed.contains(cell.column));
    });
    return found;
}

void PixelCache::drawBox(int left, int top, int right, int bottom, std::uint8_t colour) {
    assert(left <= right && top <= bottom);
    const Box box{left, top, right, bottom, colour};
    if (linePainting_ == LinePainting::whenDrawn) {
        paintBox(box);
        return;
    }
    if (markAwaitsPixels_ && crosses(box, *mark_)) settleMark();
    if (pendingCount_ == pendingCapacity) paintPendingLines();
    bool crossesAny = false;
    forEachRowCrossed(box, [&](int row, const CellSet::Row& crossed) {
        underPendingLines_.addRow(row, crossed);
        unpainted_.addRow(row, crossed);
        crossesAny = true;
    });
    if (crossesAny) pending_[pendingCount_++] = box;
}

void PixelCache::paintRecordedLines() {
    for (std::size_t index = 0; index < pendingCount_; ++index) paintBox(pending_[index]);
    pendingCount_ = 0;
    underPendingLines_.clear();
}

void PixelCache::dropPendingLines() {
    // The clear blanks every cell the lines crossed; had they been painted, those in a colour but
    // 0 would have inked their cells, each then changed by the clear if not by the line.
    for (std::size_t index = 0; index < pendingCount_; ++index) {
        if (pending_[index].colour == 0) continue;
        forEachRowCrossed(pending_[index], [this](int row, const CellSet::Row& crossed) {
            changes_.addRow(row, crossed);
        });
    }
    pendingCount_ = 0;
    underPendingLines_.clear();
}

void PixelCache::paintBox(const Box& box) {
    const Box onSurface = box.clipped();
    if (onSurface.left <= onSurface.right) {
        for (const int y : {box.top, box.bottom}) {
            if (y < 0 || y >= height) continue;
            paintRun(y, onSurface.left, onSurface.right, box.colour);
        }
    }
    if (onSurface.top <= onSurface.bottom) {
        for (const int x : {box.left, box.right}) {
            if (x < 0 || x >= width) continue;
            paintColumn(x, onSurface.top, onSurface.bottom, box.colour);
        }
    }
}

void PixelCache::paintRun(int y, int left, int right, std::uint8_t value) {
    // Cell by cell, so that a line across the screen is 80 comparisons and fills, not 640 pixels,
    // and the sets of cells are updated once for the whole line.
    const int row = y / cellHeight + 1;
    if (markAwaitsPixels(row)) settleMark();
    CellSet::Row changed;
    for (int x = left; x <= right;) {
        const int column = x / cellWidth + 1;
        const int count = std::min(right + 1, column * cellWidth) - x;
        if (paintPixels(&pixelsToDrawOver(row, column)[offsetInCell(x, y)], count, value)) {
            changed.add(column);
        }
        x += count;
    }
    changes_.addRow(row, changed);
    unpainted_.addRow(row, changed);
    overdrawn_.addRow(row, changed);
    if (value != 0) inked_.addRow(row, changed);
}

void PixelCache::paintColumn(int x, int top, int bottom, std::uint8_t value) {
    // Cell by cell, as paintRun does, so that a side of the screen is 30 cells' bookkeeping and
    // not 480 pixels'.
    const int column = x / cellWidth + 1;
    if (markAwaitsPixels_ && mark_->column == column) settleMark();
    for (int y = top; y <= bottom;) {
        const int row = y / cellHeight + 1;
        const int end = std::min(bottom + 1, row * cellHeight);
        std::uint8_t* const first = &pixelsToDrawOver(row, column)[offsetInCell(x, y)];
        const auto count = static_cast<std::size_t>(end - y);
        y = end;
        if (!paintPixelColumn(first, count, value)) continue;
        changes_.add(row, column);
        unpainted_.add(row, column);
        overdrawn_.add(row, column);
        if (value != 0) inked_.add(row, column);
    }
}

// ---- The mark ---------------------------------------------------------------------------------

void PixelCache::exclusiveOrCell(CellPosition cell, MarkShape shape, int colour) {
    exclusiveOrLines(pixelsToDrawOver(cell.row, cell.column).data(), shape, repeatedByte(colour));
    overdrawn_.add(cell.row, cell.column);
}

void PixelCache::removeSettledMark(CellPosition cell) {
    paintPendingLinesOn(cell);
    exclusiveOrCell(cell, markShape_, markColour_);
}

void PixelCache::settleMark() {
    if (!markAwaitsPixels_) return;
    markAwaitsPixels_ = false;
    // What the cell shows is the same before and after: it is no change.
    exclusiveOrCell(*mark_, markShape_, markColour_);
}

// ---- The surface ------------------------------------------------------------------------------

void PixelCache::paintSurfaceCell(int row, int column) const {
    std::uint8_t* shown = &(*surface_)[cellOrigin(row, column)];
    CellPixels pixels =
        overdrawn_.contains(row, column) ? ownPixels(row, column) : glyphPixels(row, column);
    if (markAwaitsPixels(row) && mark_->column == column) {
        exclusiveOrLines(pixels.data(), markShape_, repeatedByte(markColour_));
    }
    for (int line = 0; line < cellHeight; ++line, shown += width) {
        std::memcpy(shown, &pixels[static_cast<std::size_t>(line * cellWidth)], cellWidth);
    }
}

const PixelCache::Surface& PixelCache::surface() const {
    if (!surface_) surface_ = std::make_unique<Surface>();
    for (int row = 1; row <= rows; ++row) {
        unpainted_.row(row).forEachColumn(
            [this, row](int column) { paintSurfaceCell(row, column); });
    }
    unpainted_.clear();
    // The pending lines go over what the cells show, and their cells are painted again at the
    // next read, when the lines may be gone.
    for (std::size_t index = 0; index < pendingCount_; ++index) {
        const Box& box = pending_[index];
        const Box onSurface = box.clipped();
        for (const int y : {box.top, box.bottom}) {
            if (y < 0 || y >= height || onSurface.left > onSurface.right) continue;
            std::fill_n(&(*surface_)[pixelOffset(onSurface.left, y)],
                        onSurface.right - onSurface.left + 1, box.colour);
        }
        for (const int x : {box.left, box.right}) {
            if (x < 0 || x >= width) continue;
            for (int y = onSurface.top; y <= onSurface.bottom; ++y) {
                (*surface_)[pixelOffset(x, y)] = box.colour;
            }
        }
    }
    unpainted_.add(underPendingLines_);
    return *surface_;
}

}  // namespace quillfern
