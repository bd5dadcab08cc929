// The pixels of the console's screen, for the back ends that show them: the 640 x 480 surface
// of palette indices, made from the grid of characters, the one-pixel lines of drawBox and the
// line editor's exclusive-or mark. Most cells show only their character's glyph, which is painted
// from the grid when the surface is read; only the cells that lines or the mark were drawn over
// keep 8 x 16 pixels of their own. A screen drawn again over itself, as the menu is at every pass,
// then costs a comparison per cell, and a back end that shows only the grid never has the 300 KB
// surface given to the process at all.
//
// Lines are painted when drawn for a host that shows pixels. For one that does not, they are
// recorded and painted later: before anything else touches a cell they cross, or never, when the
// whole screen is cleared first (as the menu's frame is, at every pass). Reading the surface shows
// them either way.
//
// Invariant. What each cell shows is, in this order:
//   1. its own pixels when it is in `overdrawn_`, else its glyph as the grid has it;
//   2. the mark laid over it by exclusive-or, when it is the cell of the mark awaiting pixels;
//   3. the pending lines that cross it (those in `underPendingLines_`), in the order drawn.
// and besides:
//   - a cell in `overdrawn_` or `glyphInPixels_` has its own pixels, and those in
//     `glyphInPixels_` alone hold their glyph as the grid has it (`overdrawn_` goes first). A
//     cell's own pixels are written whole when given (givenPixels): none is read before it is
//     written.
//   - the pending lines are the last drawing in every cell they cross: writing a character into
//     such a cell, scrolling, clearing part of the screen or the mark there paints them first,
//     and no pending line crosses the cell of the mark awaiting pixels.
//   - once made, the surface holds what every cell outside `unpainted_` shows; the cells under
//     pending lines are always in `unpainted_`.
//   - every cell with a pixel other than 0 under 1 or 2 is among the console's inked cells; a
//     cell under pending lines joins them when the lines are painted.
//   - every cell whose pixels changed under 1 or 2 since the last frame is among the console's
//     changed cells; the cells of pending lines join them when the lines are painted, or, for
//     lines in a colour but 0, when the whole screen is cleared under them.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "console/cell.h"
#include "console/cell_set.h"
#include "console/font.h"

namespace quillfern {

// When the lines of drawBox are painted: as they are drawn, or only once something needs their
// pixels.
enum class LinePainting { whenDrawn, whenNeeded };

class PixelCache {
  public:
    using Surface = std::array<std::uint8_t, screen::width * screen::height>;
    // The pixels of one cell: 16 rows of 8.
    using CellPixels = std::array<std::uint8_t, screen::cellWidth * screen::cellHeight>;

    // `grid` is the console's cells, row by row. `changes` and `inked` are the console's changed
    // cells and the cells that may hold anything but a blank: the drawing here adds to them the
    // cells whose pixels it changes or inks.
    PixelCache(const Cell* grid, const Font& font, ChangedCells& changes, CellSet& inked,
               LinePainting linePainting);
    PixelCache(const PixelCache&) = delete;
    PixelCache& operator=(const PixelCache&) = delete;

    // Characters, the quick paths of every character written, kept here to be inlined. Before
    // the grid takes the characters of the columns in `run` of `row`: the mark's and the lines'
    // pixels that the glyphs are to cover are made. After: `written` are those whose character
    // or colour changed.
    void beforeWriting(int row, const CellSet::Row& run) {
        if (markAwaitsPixels(row)) settleMark();
        if ((underPendingLines_.row(row) & run).any()) paintPendingLines();
    }
    void charactersWritten(int row, const CellSet::Row& run, const CellSet::Row& written) {
        const CellSet::Row overLines = overdrawn_.row(row) & run;
        overLines.forEachColumn(
            [&](int over) { cellOverLines(row, over, written.contains(over)); });
        // The other cells' pixels are their glyphs', so the same character in the same colour
        // changes nothing.
        const CellSet::Row plain = written.without(overLines);
        unpainted_.addRow(row, plain);
        glyphInPixels_.setRow(row, glyphInPixels_.row(row).without(plain));
        changes_.addRow(row, plain);
    }
    // The same for one cell, as the line editor writes them.
    void beforeWriting(int row, int column) {
        if (markAwaitsPixels(row)) settleMark();
        if (underPendingLines_.contains(row, column)) paintPendingLines();
    }
    void characterWritten(int row, int column, bool written) {
        if (overdrawn_.contains(row, column)) {
            cellOverLines(row, column, written);
            return;
        }
        if (!written) return;
        unpainted_.add(row, column);
        glyphInPixels_.remove(row, column);
        changes_.add(row, column);
    }

    // Clearing. Before the grid blanks rows `first` to `last`; then, for each of them that held
    // ink (`inked`, its inked cells), after the grid blanked it.
    void beforeClearing(int first, int last);
    void rowCleared(int row, const CellSet::Row& inked);
    // Before the grid's rows 2 to `lastRow` move up a row and `lastRow` is blanked: the pixels
    // go with them, and the console's changed and inked cells follow.
    void scrollUp(int lastRow);

    // The one-pixel outline from `left`, `top` to `right`, `bottom` (left <= right, top <=
    // bottom, any of them off the surface), painted or recorded as `LinePainting` says.
    void drawBox(int left, int top, int right, int bottom, std::uint8_t colour);
    // Paints the lines recorded and not painted yet, noting the cells they change.
    void paintPendingLines() {
        if (pendingCount_ != 0) paintRecordedLines();
    }

    // The mark on `cell`, exclusive-ored in `colour`, when none is shown. Its pixels are made
    // only when something is drawn over its cell while it is shown (see settleMark).
    void showMark(CellPosition cell, MarkShape shape, int colour) {
        assert(!mark_);
        paintPendingLinesOn(cell);
        mark_ = cell;
        markShape_ = shape;
        markColour_ = colour;
        if ((colour & 0x0F) == 0) return;  // colour 0 leaves every pixel as it is
        markAwaitsPixels_ = true;
        markCellChanged(cell);
    }
    // Removes it by exclusive-or in the colour it was shown in, from whatever the cell now holds.
    void removeMark() {
        if (!mark_) return;
        const CellPosition cell = *std::exchange(mark_, std::nullopt);
        if ((markColour_ & 0x0F) == 0) return;
        // A mark whose pixels were never made leaves the cell's own as they were.
        if (!std::exchange(markAwaitsPixels_, false)) removeSettledMark(cell);
        markCellChanged(cell);
    }
    // Forgets the mark without touching any pixel, for a clear that blanked its cell.
    void forgetMark() {
        mark_.reset();
        markAwaitsPixels_ = false;
    }
    std::optional<CellPosition> markedCell() const { return mark_; }
    MarkShape markShape() const { return markShape_; }
    int markColour() const { return markColour_; }

    // The surface, brought up to date from the cells at each read.
    const Surface& surface() const;

  private:
    // A drawBox outline, its corners in order.
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        std::uint8_t colour = 0;

        // Its corners moved on to the surface: left > right, or top > bottom, when the lines
        // across it, or down it, are all off the surface.
        Box clipped() const;
    };
    // Outlines recorded before they are painted; one more paints them all first. The menu draws
    // two after each clear.
    static constexpr std::size_t pendingCapacity = 8;

    void paintRecordedLines();
    void paintBox(const Box& box);
    // Calls `act` with each row the box's lines cross and the columns of the row they cross.
    template <typename Act>
    static void forEachRowCrossed(const Box& box, Act act);
    static bool crosses(const Box& box, CellPosition cell);
    // Forgets the pending lines, unpainted, for a clear of the whole screen.
    void dropPendingLines();

    // A character written over lines or the mark, whose glyph's pixels replace them. Kept out
    // of charactersWritten, where most characters take no pixel at all, so that its quick path
    // stays short.
    [[gnu::cold]] void cellOverLines(int row, int column, bool written);
    // The pixels of the cell's glyph in its colour, as it stands in the grid.
    void paintGlyph(int row, int column, CellPixels& pixels) const;
    CellPixels glyphPixels(int row, int column) const;
    // The cell's own pixels, which it must have.
    CellPixels& ownPixels(int row, int column);
    const CellPixels& ownPixels(int row, int column) const;
    // The cell's own pixels, given to it when it has none yet. Its only callers write all of
    // them before anything reads them: the glyph painted on them, a block copied whole.
    CellPixels& givenPixels(int row, int column);
    // The cell's own pixels, made from its glyph unless lines or the mark are already over it,
    // for pixels to be drawn over it.
    CellPixels& pixelsToDrawOver(int row, int column);
    // Pixels `left` to `right` of pixel row `y`, and `top` to `bottom` of pixel column `x`.
    void paintRun(int y, int left, int right, std::uint8_t value);
    void paintColumn(int x, int top, int bottom, std::uint8_t value);
    // Brings the cell's pixels on the surface up to date, but for pending lines.
    void paintSurfaceCell(int row, int column) const;

    // Exclusive-ors the mark into the pixels of its cell.
    void exclusiveOrCell(CellPosition cell, MarkShape shape, int colour);
    // The mark's pixels are made only when something is drawn over its cell, or the screen is
    // cleared or scrolled under it, while it is shown; until then its cell's pixels are its
    // glyph's (or its own) with the mark laid over them as they are read. The line editor's mark
    // is removed before the key it waited for is acted on, so it never takes any pixels at all.
    void settleMark();
    bool markAwaitsPixels(int row) const { return markAwaitsPixels_ && mark_->row == row; }
    // The mark's cell, shown or taken away: its pixels differ, to be painted and shown again.
    void markCellChanged(CellPosition cell) {
        changes_.add(cell.row, cell.column);
        unpainted_.add(cell.row, cell.column);
        inked_.add(cell.row, cell.column);
    }
    [[gnu::cold]] void removeSettledMark(CellPosition cell);
    void paintPendingLinesOn(CellPosition cell) {
        if (underPendingLines_.contains(cell.row, cell.column)) paintPendingLines();
    }

    static std::size_t cellIndex(int row, int column) {
        return static_cast<std::size_t>((row - 1) * screen::columns + (column - 1));
    }

    const Cell* grid_;
    const Font& font_;
    LinePainting linePainting_;
    ChangedCells& changes_;
    CellSet& inked_;

    // Made when first read; up to date but for the cells in unpainted_, which surface() paints
    // first, and the pending lines, which it paints over them.
    mutable std::unique_ptr<Surface> surface_;
    mutable CellSet unpainted_;
    // The pixels of the cells that lines or the mark were drawn over, one block a cell, handed
    // out in turn from room for every cell, made when the first is given: a run that draws no
    // pixel, as a headless one without a picture, never maps it. The room is not filled, so that
    // only the blocks used are given to the process: the frame round the screen is 216 cells, 27
    // KB. A cell keeps the block it was given.
    std::unique_ptr<CellPixels[]> blocks_;
    std::uint16_t blocksGiven_ = 0;
    // For each cell, 1 more than the index of its block, or 0 before it has one.
    std::array<std::uint16_t, screen::columns * screen::rows> blockOf_{};
    // Cells whose pixels may differ from their glyph: a line or the mark was drawn over them, and
    // their own pixels hold what they show. A character written there is compared pixel by pixel.
    CellSet overdrawn_;
    // Cells with none of that whose own pixels still hold their glyph as the grid has it, made
    // when lines were last drawn over them or were covered by a character.
    CellSet glyphInPixels_;

    std::array<Box, pendingCapacity> pending_{};
    std::size_t pendingCount_ = 0;
    CellSet underPendingLines_;

    std::optional<CellPosition> mark_;
    MarkShape markShape_ = MarkShape::wholeCell;
    int markColour_ = 0;
    // The mark is shown and its pixels are not made yet (see settleMark).
    bool markAwaitsPixels_ = false;
};

}  // namespace quillfern
