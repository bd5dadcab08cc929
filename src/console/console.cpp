#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/print_zone.h"

namespace quillfern {

namespace {

constexpr std::size_t queueCapacity = 256;
constexpr int tabWidth = 8;
// Enough blanks for a tab or a print zone, which never go past the end of a row.
constexpr std::string_view blanks =
    "                                                                                ";
static_assert(blanks.size() == Console::columns);

// A cell's character and colour as one word, compared at once. Copied rather than bit_cast,
// which the browser build's C++ library does not have.
static_assert(sizeof(Cell) == sizeof(std::uint16_t));
std::uint16_t asWord(const Cell& cell) {
    std::uint16_t word = 0;
    std::memcpy(&word, &cell, sizeof word);
    return word;
}

// The codes writeCharacter acts on rather than showing their glyphs.
bool isControlCode(unsigned char code) {
    return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// How many characters of `text` come before its first control code. Eight are looked at at once
// while none of them is below 32, as in nearly every text written, where the control codes are.
std::size_t glyphsBeforeControlCode(std::string_view text) {
    constexpr std::uint64_t eachByte = 0x0101010101010101ULL;
    std::size_t index = 0;
    for (; index + sizeof(std::uint64_t) <= text.size(); index += sizeof(std::uint64_t)) {
        std::uint64_t characters;
        std::memcpy(&characters, text.data() + index, sizeof characters);
        // Not zero when a byte is below 32: taking 32 from it sets its top bit, which a byte of
        // 128 or more has masked off by ~characters, and a borrow only runs on from such a byte.
        if (((characters - 32 * eachByte) & ~characters & (128 * eachByte)) != 0) break;
    }
    while (index < text.size() && !isControlCode(static_cast<unsigned char>(text[index]))) ++index;
    return index;
}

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
    return static_cast<std::size_t>(y) * Console::width + static_cast<std::size_t>(x);
}

// The first pixel of the cell's top row.
std::size_t cellOrigin(int row, int column) {
    return pixelOffset((column - 1) * Console::cellWidth, (row - 1) * Console::cellHeight);
}

// Where pixel `x`, `y` of the screen stands in its cell's own pixels.
std::size_t offsetInCell(int x, int y) {
    return static_cast<std::size_t>((y % Console::cellHeight) * Console::cellWidth +
                                    x % Console::cellWidth);
}

// Sets `count` pixels from `pixels` on to `value`: whether any was not already. A whole cell's
// width is one 8-byte word, compared and stored at once.
bool paintPixels(std::uint8_t* pixels, int count, std::uint8_t value) {
    if (count == Console::cellWidth) {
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
    while (same < count && first[same * Console::cellWidth] == value) ++same;
    if (same == count) return false;
    for (std::size_t line = same; line < count; ++line) first[line * Console::cellWidth] = value;
    return true;
}

// Exclusive-ors the mark's lines of a cell's 16 rows of 8 pixels with `ink`: all of them for
// the whole cell, the lower 8 for its lower half.
void exclusiveOrLines(std::uint8_t* cellPixels, MarkShape shape, std::uint64_t ink) {
    const int firstLine = shape == MarkShape::lowerHalf ? Console::cellHeight / 2 : 0;
    std::uint8_t* pixels = cellPixels + static_cast<std::size_t>(firstLine * Console::cellWidth);
    for (int line = firstLine; line < Console::cellHeight; ++line, pixels += Console::cellWidth) {
        std::uint64_t cellRow;
        std::memcpy(&cellRow, pixels, sizeof cellRow);
        cellRow ^= ink;
        std::memcpy(pixels, &cellRow, sizeof cellRow);
    }
}

// The clock's fields are in range; the modulo only keeps a faulty host to two digits.
std::string twoDigits(int value) {
    const int digits = ((value % 100) + 100) % 100;
    return {static_cast<char>('0' + digits / 10), static_cast<char>('0' + digits % 10)};
}

}  // namespace

Console::Console(Host& host, const Font& font)
    : host_(host),
      font_(font),
      pixelsShown_(host.showsPixels()),
      // Left unset, as make_unique_for_overwrite would, which the web build's library lacks.
      pixelBlocks_(new CellPixels[columns * rows]) {}

// ---- Display mode -----------------------------------------------------------------------------

void Console::setScreenMode(int mode, CallSite site) {
    if (mode != graphicsMode) raiseError(illegalFunctionCall, site);
    if (displayMode_ != graphicsMode) {
        if (!host_.enterGraphicsMode()) raiseError(illegalFunctionCall, site);
        displayMode_ = graphicsMode;
        clearScreen();
        // The display is a new one: all of it is drawn.
        changes_.addAll();
    }
    colour_ = 15;
}

void Console::restoreStartupMode() {
    if (displayMode_ == startupModeNumber) return;
    host_.restoreStartupMode();
    displayMode_ = startupModeNumber;
    // Switching modes clears the display; the model follows so a later frame shows nothing stale.
    clearScreen();
}

// ---- Text and graphics ------------------------------------------------------------------------

void Console::clearScreen() {
    clearRows(1, rows);
    mark_.reset();  // its pixels are gone with the rest
    cursor_ = {1, 1};
}

void Console::clearRows(int first, int last) {
    settleMark();
    for (int row = first; row <= last; ++row) {
        if (!inked_.rowHasAny(row)) continue;
        const auto rowIndex = static_cast<std::size_t>(row - 1);
        std::fill_n(grid_.begin() + static_cast<std::ptrdiff_t>(rowIndex * columns), columns,
                    Cell{});
        // A blank in colour 0 paints no pixel. The cells with lines or the mark over them show
        // their blank glyph again; their own pixels are blanked now, so that the same lines drawn
        // again (the frame round every screen) are drawn over black with no glyph made first.
        const CellSet::Row overdrawn = overdrawn_.row(row);
        overdrawn.forEachColumn([this, row](int column) { ownPixels(row, column).fill(0); });
        glyphInPixels_.setRow(row, overdrawn);
        changes_.addRow(row, inked_.row(row));
        unpainted_.addRow(row, inked_.row(row));
        unpainted_.addRow(row, overdrawn);
        overdrawn_.clearRow(row);
        inked_.clearRow(row);
    }
}

void Console::setColour(int colour, CallSite site) {
    if (colour < 0 || colour > 15) raiseError(illegalFunctionCall, site);
    colour_ = colour;
}

void Console::locate(int row, int column, CallSite site) {
    if (row < 1 || row > rows || column < 1 || column > columns) {
        raiseError(illegalFunctionCall, site);
    }
    placeCursor(row, column);
}

void Console::placeCursor(int row, int column) {
    cursor_ = {row, column};
}

void Console::printText(std::string_view text, PrintEnd end) {
    fitItem(text.size());
    writeText(text);
    endItem(end);
}

void Console::writeText(std::string_view text) {
    while (!text.empty()) {
        const std::size_t glyphs = glyphsBeforeControlCode(text);
        if (glyphs == 0) {
            writeCharacter(static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
        } else {
            writeGlyphs(text.substr(0, glyphs));
            text.remove_prefix(glyphs);
        }
    }
}

void Console::tabTo(int column) {
    // Computed without n - 1 so that the most negative argument cannot overflow.
    const int target = column <= 1 ? 0 : (column - 1) % columns;
    int current = cursor_.column - 1;
    if (target < current) {
        newLine();
        current = 0;
    }
    if (current < target) writeGlyphs(blanks.substr(0, static_cast<std::size_t>(target - current)));
}

void Console::drawBox(int x1, int y1, int x2, int y2, int colour, CallSite site) {
    if (colour < 0 || colour > 15) raiseError(illegalFunctionCall, site);
    // Lines are pixels alone: they change no character or colour of the grid.
    if (!pixelsShown_) return;
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const auto value = static_cast<std::uint8_t>(colour);

    const int clippedLeft = std::max(left, 0);
    const int clippedRight = std::min(right, width - 1);
    const int clippedTop = std::max(top, 0);
    const int clippedBottom = std::min(bottom, height - 1);

    if (clippedLeft <= clippedRight) {
        for (const int y : {top, bottom}) {
            if (y < 0 || y >= height) continue;
            paintRun(y, clippedLeft, clippedRight, value);
        }
    }
    if (clippedTop <= clippedBottom) {
        for (const int x : {left, right}) {
            if (x < 0 || x >= width) continue;
            paintColumn(x, clippedTop, clippedBottom, value);
        }
    }
}

void Console::paintRun(int y, int left, int right, std::uint8_t value) {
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

void Console::paintColumn(int x, int top, int bottom, std::uint8_t value) {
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

void Console::writeCharacter(unsigned char code) {
    switch (code) {
        case 7:
            bell();
            return;
        case 9:
            do {
                writeGlyph(' ');
            } while ((cursor_.column - 1) % tabWidth != 0);
            return;
        case 10:
        case 13:
            newLine();
            return;
        case 11:
            placeCursor(1, 1);
            return;
        case 12:
            clearRows(1, viewportRows);
            placeCursor(1, 1);
            return;
        case 28:
            // Right; from the row's last column (or the pending one) to column 1 of the next row.
            if (cursor_.column < columns) {
                placeCursor(cursor_.row, cursor_.column + 1);
            } else if (cursor_.row < viewportRows) {
                placeCursor(cursor_.row + 1, 1);
            }
            return;
        case 29:
            if (cursor_.column > columns) {
                placeCursor(cursor_.row, columns);
            } else if (cursor_.column > 1) {
                placeCursor(cursor_.row, cursor_.column - 1);
            } else if (cursor_.row > 1 && cursor_.row <= viewportRows) {
                placeCursor(cursor_.row - 1, columns);
            }
            return;
        case 30:
            if (cursor_.row > 1) placeCursor(cursor_.row - 1, cursor_.column);
            return;
        case 31:
            if (cursor_.row < viewportRows) placeCursor(cursor_.row + 1, cursor_.column);
            return;
        default:
            writeGlyph(code);
    }
}

void Console::writeGlyph(unsigned char code) {
    if (cursor_.column >= pendingColumn) newLine();
    drawCell(cursor_.row, cursor_.column, code);
    ++cursor_.column;
}

void Console::writeGlyphs(std::string_view codes) {
    while (!codes.empty()) {
        if (cursor_.column >= pendingColumn) newLine();
        const std::size_t count =
            std::min(codes.size(), static_cast<std::size_t>(pendingColumn - cursor_.column));
        drawCells(cursor_.row, cursor_.column, codes.substr(0, count));
        cursor_.column += static_cast<int>(count);
        codes.remove_prefix(count);
    }
}

void Console::newLine() {
    cursor_.column = 1;
    if (cursor_.row >= viewportRows) {
        scrollViewport();
        cursor_.row = viewportRows;
    } else {
        ++cursor_.row;
    }
}

void Console::fitItem(std::size_t length) {
    if (itemStartsNewLine(static_cast<int>(length), cursor_.column - 1, columns)) newLine();
}

void Console::endItem(PrintEnd end) {
    switch (end) {
        case PrintEnd::stay:
            return;
        case PrintEnd::newline:
            newLine();
            return;
        case PrintEnd::zone: {
            const ZoneStep step = nextZone(cursor_.column - 1, columns);
            if (step.newLine) newLine();
            writeGlyphs(blanks.substr(0, static_cast<std::size_t>(step.blanks)));
            return;
        }
    }
}

void Console::drawCells(int row, int column, std::string_view codes) {
    if (codes.size() == 1) {
        drawCell(row, column, static_cast<unsigned char>(codes.front()));
        return;
    }
    if (markAwaitsPixels(row)) settleMark();
    // The grid first, noting which cells took a new character or colour; the sets then take the
    // whole run at once.
    Cell* cells = &grid_[cellIndex(row, column)];
    const auto colour = static_cast<std::uint8_t>(colour_);
    const CellSet::Row run =
        CellSet::Row::columnsFrom(column, column + static_cast<int>(codes.size()) - 1);
    // Columns 1-64 and 65-80 in two loops, each keeping its bits in a word of its own.
    const auto split =
        static_cast<std::size_t>(std::clamp(65 - column, 0, static_cast<int>(codes.size())));
    const auto written = [&](std::size_t from, std::size_t to) {
        const std::size_t firstBit = (static_cast<std::size_t>(column - 1) + from) % 64;
        std::uint64_t bits = 0;
        for (std::size_t index = from; index < to; ++index) {
            const Cell drawn{static_cast<unsigned char>(codes[index]), colour};
            bits |= std::uint64_t{asWord(cells[index]) != asWord(drawn)}
                    << (firstBit + index - from);
            cells[index] = drawn;
        }
        return bits;
    };
    const CellSet::Row changed{written(0, split), written(split, codes.size())};
    // Every cell of a run in a colour but 0 holds something; in colour 0 only those that are not
    // blanks.
    CellSet::Row inked = run;
    if (colour == 0) {
        for (std::size_t index = 0; index < codes.size(); ++index) {
            if (codes[index] == ' ') inked.remove(column + static_cast<int>(index));
        }
    }
    inked_.addRow(row, inked);
    const CellSet::Row overLines = overdrawn_.row(row) & run;
    overLines.forEachColumn(
        [&](int over) { drawCellOverLines(row, over, changed.contains(over)); });
    // The other cells' pixels are their glyphs', so the same character in the same colour
    // changes nothing.
    const CellSet::Row plain = changed.without(overLines);
    unpainted_.addRow(row, plain);
    glyphInPixels_.setRow(row, glyphInPixels_.row(row).without(plain));
    changes_.addRow(row, plain);
}

void Console::drawCell(int row, int column, unsigned char code) {
    if (markAwaitsPixels(row)) settleMark();
    Cell& cell = grid_[cellIndex(row, column)];
    const Cell drawn{code, static_cast<std::uint8_t>(colour_)};
    const bool written = asWord(cell) != asWord(drawn);
    cell = drawn;
    if (drawn.colour != 0 || code != ' ') inked_.add(row, column);
    if (overdrawn_.contains(row, column)) {
        drawCellOverLines(row, column, written);
        return;
    }
    if (!written) return;
    unpainted_.add(row, column);
    glyphInPixels_.remove(row, column);
    changes_.add(row, column);
}

void Console::drawCellOverLines(int row, int column, bool written) {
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

Console::CellPixels Console::glyphPixels(int row, int column) const {
    const Cell& cell = grid_[cellIndex(row, column)];
    const std::uint8_t* glyph = font_.glyph(cell.character);
    const std::uint64_t ink = repeatedByte(cell.colour);
    const auto& masks = glyphMasks().masks;
    CellPixels pixels;
    for (int line = 0; line < cellHeight; ++line) {
        const std::uint64_t cellRow = masks[glyph[line]] & ink;
        std::memcpy(&pixels[static_cast<std::size_t>(line * cellWidth)], &cellRow, sizeof cellRow);
    }
    return pixels;
}

Console::CellPixels& Console::ownPixels(int row, int column) {
    std::uint16_t& block = pixelBlockOf_[cellIndex(row, column)];
    if (block == 0) block = ++pixelBlocksUsed_;
    return pixelBlocks_[block - 1];
}

Console::CellPixels& Console::pixelsToDrawOver(int row, int column) {
    CellPixels& pixels = ownPixels(row, column);
    if (overdrawn_.contains(row, column) || glyphInPixels_.contains(row, column)) return pixels;
    pixels = glyphPixels(row, column);
    glyphInPixels_.add(row, column);
    return pixels;
}

void Console::paintSurfaceCell(int row, int column) const {
    std::uint8_t* shown = &(*surface_)[cellOrigin(row, column)];
    CellPixels pixels =
        overdrawn_.contains(row, column)
            ? pixelBlocks_[static_cast<std::size_t>(pixelBlockOf_[cellIndex(row, column)] - 1)]
            : glyphPixels(row, column);
    if (markAwaitsPixels(row) && mark_->column == column) {
        exclusiveOrLines(pixels.data(), markShape_, repeatedByte(markColour_));
    }
    for (int line = 0; line < cellHeight; ++line, shown += width) {
        std::memcpy(shown, &pixels[static_cast<std::size_t>(line * cellWidth)], cellWidth);
    }
}

void Console::scrollViewport() {
    settleMark();
    const auto keptCells = static_cast<std::size_t>(columns * (viewportRows - 1));
    std::copy(grid_.begin() + columns, grid_.begin() + columns * viewportRows, grid_.begin());
    std::fill_n(grid_.begin() + static_cast<std::ptrdiff_t>(keptCells), columns, Cell{});

    // Only the pixels that are more than their cell's glyph (a box line, the mark) are moved up;
    // every other cell that may now differ from its pixels is painted from the grid when read.
    // A cell changed unless it and the one below it were both blank; a blank row stays blank.
    for (int row = 1; row < viewportRows; ++row) {
        changes_.addRow(row, inked_.row(row));
        changes_.addRow(row, inked_.row(row + 1));
        CellSet::Row repaint = inked_.row(row);
        repaint |= inked_.row(row + 1);
        repaint |= unpainted_.row(row);
        const CellSet::Row moved = overdrawn_.row(row + 1);
        moved.forEachColumn([this, row](int column) { moveCellUp(row + 1, column); });
        repaint |= overdrawn_.row(row);
        repaint |= moved;
        unpainted_.setRow(row, repaint);
        overdrawn_.setRow(row, moved);
        glyphInPixels_.clearRow(row);
        inked_.setRow(row, inked_.row(row + 1));
    }
    changes_.addRow(viewportRows, inked_.row(viewportRows));
    unpainted_.addRow(viewportRows, inked_.row(viewportRows));
    unpainted_.addRow(viewportRows, overdrawn_.row(viewportRows));
    overdrawn_.clearRow(viewportRows);
    glyphInPixels_.clearRow(viewportRows);
    inked_.clearRow(viewportRows);
}

void Console::moveCellUp(int row, int column) {
    ownPixels(row - 1, column) = ownPixels(row, column);
}

// ---- The line editor's mark -------------------------------------------------------------------

void Console::exclusiveOrCell(CellPosition cell, MarkShape shape, int colour) {
    exclusiveOrLines(pixelsToDrawOver(cell.row, cell.column).data(), shape, repeatedByte(colour));
    overdrawn_.add(cell.row, cell.column);
}

void Console::settleMark() {
    if (!markAwaitsPixels_) return;
    markAwaitsPixels_ = false;
    // What the cell shows is the same before and after: it is no change.
    exclusiveOrCell(*mark_, markShape_, markColour_);
}

void Console::showMark(MarkShape shape) {
    // A second mark would leave the first one's pixels behind when removed.
    removeMark();
    const CellPosition cell{cursor_.row, std::min(cursor_.column, columns)};
    mark_ = cell;
    markShape_ = shape;
    markColour_ = colour_;
    if (repeatedByte(colour_) == 0) return;  // colour 0 leaves every pixel as it is
    markAwaitsPixels_ = true;
    markCellChanged(cell);
}

void Console::removeMark() {
    if (!mark_) return;
    const CellPosition cell = *std::exchange(mark_, std::nullopt);
    if (repeatedByte(markColour_) == 0) return;
    // A mark whose pixels were never made leaves the cell's own as they were.
    if (!std::exchange(markAwaitsPixels_, false)) exclusiveOrCell(cell, markShape_, markColour_);
    markCellChanged(cell);
}

void Console::markCellChanged(CellPosition cell) {
    changes_.add(cell.row, cell.column);
    unpainted_.add(cell.row, cell.column);
    inked_.add(cell.row, cell.column);
}

std::optional<CellPosition> Console::markedCell() const {
    return mark_;
}

void Console::bell() {
    host_.bell();
}

// ---- Keyboard ---------------------------------------------------------------------------------

void Console::accept(const KeyPress& press) {
    if (press.breakRequest) breakRequested_ = true;
    if (press.code.empty()) return;  // a modifier alone: it puts nothing in the queue
    if (queue_.size() >= queueCapacity) {
        bell();
        return;
    }
    queue_.push_back(press.code);
}

void Console::collectKeyPresses(QueueState queue) {
    for (const KeyPress& press : host_.pollKeyPresses(queue)) accept(press);
}

TextString Console::pollKey() {
    present();
    collectKeyPresses(queue_.empty() ? QueueState::empty : QueueState::holdsKeys);
    if (queue_.empty()) return {};
    TextString key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void Console::waitKey() {
    present();
    // Presses made before the wait join the queue first, so that only a later one ends it.
    collectKeyPresses(QueueState::holdsKeys);
    for (const KeyPress& press : host_.waitKeyPresses()) accept(press);
}

void Console::idle(std::chrono::milliseconds timeout) {
    present();
    host_.idle(timeout);
}

void Console::discardTypeAhead() {
    // Keys a real keyboard has delivered but the queue has not taken yet were typed ahead too. A
    // break among them stays recorded: it is not a key of the queue.
    collectKeyPresses(QueueState::holdsKeys);
    queue_.clear();
}

bool Console::takeBreakRequest() {
    return std::exchange(breakRequested_, false);
}

// ---- Clock ------------------------------------------------------------------------------------

ClockReading Console::now() {
    return host_.now();
}

TextString Console::dateText() {
    const ClockReading reading = now();
    const int year = ((reading.year % 10000) + 10000) % 10000;
    return twoDigits(reading.month) + "-" + twoDigits(reading.day) + "-" + twoDigits(year / 100) +
           twoDigits(year % 100);
}

TextString Console::timeText() {
    const ClockReading reading = now();
    int second = reading.second + (reading.hundredths >= 50 ? 1 : 0);
    int minute = reading.minute;
    int hour = reading.hour;
    if (second >= 60) {
        second = 0;
        ++minute;
    }
    if (minute >= 60) {
        minute = 0;
        ++hour;
    }
    if (hour >= 24) hour = 0;
    return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

// ---- Console output ---------------------------------------------------------------------------

bool Console::consoleRedirected() const {
    return host_.consoleRedirected();
}

bool Console::inputRedirected() const {
    return host_.inputRedirected();
}

void Console::writeConsoleOutput(std::string_view bytes) {
    if (consoleRedirected()) {
        host_.writeConsoleOutput(bytes);
        return;
    }
    for (const char byte : bytes) {
        switch (byte) {
            case '\r':
                placeCursor(cursor_.row, 1);
                break;
            case '\n':
                if (cursor_.row >= viewportRows) {
                    scrollViewport();
                    placeCursor(viewportRows, cursor_.column);
                } else {
                    placeCursor(cursor_.row + 1, cursor_.column);
                }
                break;
            default:
                writeGlyph(static_cast<unsigned char>(byte));
        }
    }
}

// ---- The model --------------------------------------------------------------------------------

TextString Console::rowText(int row) const {
    TextString text(columns, ' ');
    for (int column = 1; column <= columns; ++column) {
        text[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell(row, column).character);
    }
    return text;
}

const Console::Surface& Console::surface() const {
    if (!surface_) surface_ = std::make_unique<Surface>();
    for (int row = 1; row <= rows; ++row) {
        unpainted_.row(row).forEachColumn(
            [this, row](int column) { paintSurfaceCell(row, column); });
    }
    unpainted_.clear();
    return *surface_;
}

void Console::present() {
    if (!changes_.any()) return;
    host_.present(*this);
    changes_.clear();
}

}  // namespace quillfern
