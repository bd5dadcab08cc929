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

// The clock's fields are in range; the modulo only keeps a faulty host to two digits.
std::string twoDigits(int value) {
    const int digits = ((value % 100) + 100) % 100;
    return {static_cast<char>('0' + digits / 10), static_cast<char>('0' + digits % 10)};
}

}  // namespace

Console::Console(Host& host, const Font& font)
    : host_(host),
      observer_(host.drawingObserver()),
      pixels_(grid_.data(), font, changes_, inked_,
              host.showsPixels() ? LinePainting::whenDrawn : LinePainting::whenNeeded) {}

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
    pixels_.forgetMark();  // its pixels are gone with the rest
    cursor_ = {1, 1};
}

void Console::clearRows(int first, int last) {
    pixels_.beforeClearing(first, last);
    for (int row = first; row <= last; ++row) {
        if (!inked_.rowHasAny(row)) continue;
        const auto rowIndex = static_cast<std::size_t>(row - 1);
        std::fill_n(grid_.begin() + static_cast<std::ptrdiff_t>(rowIndex * columns), columns,
                    Cell{});
        pixels_.rowCleared(row, inked_.row(row));
        changes_.addRow(row, inked_.row(row));
        inked_.clearRow(row);
    }
    if (observer_) observer_->rowsCleared(*this, first, last);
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
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int right = std::max(x1, x2);
    const int bottom = std::max(y1, y2);
    pixels_.drawBox(left, top, right, bottom, static_cast<std::uint8_t>(colour));
    if (observer_) observer_->boxDrawn(*this, left, top, right, bottom, colour);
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
    const CellSet::Row run =
        CellSet::Row::columnsFrom(column, column + static_cast<int>(codes.size()) - 1);
    pixels_.beforeWriting(row, run);
    // The grid first, noting which cells took a new character or colour; the sets then take the
    // whole run at once.
    Cell* cells = &grid_[cellIndex(row, column)];
    const auto colour = static_cast<std::uint8_t>(colour_);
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
    pixels_.charactersWritten(row, run, changed);
    if (observer_) {
        observer_->cellsWritten(*this, row, column, column + static_cast<int>(codes.size()) - 1);
    }
}

void Console::drawCell(int row, int column, unsigned char code) {
    pixels_.beforeWriting(row, column);
    Cell& cell = grid_[cellIndex(row, column)];
    const Cell drawn{code, static_cast<std::uint8_t>(colour_)};
    const bool written = asWord(cell) != asWord(drawn);
    cell = drawn;
    if (drawn.colour != 0 || code != ' ') inked_.add(row, column);
    pixels_.characterWritten(row, column, written);
    if (observer_) observer_->cellsWritten(*this, row, column, column);
}

void Console::scrollViewport() {
    // The pixels first: they may be made from the glyphs of the rows before they move.
    pixels_.scrollUp(viewportRows);
    const auto keptCells = static_cast<std::size_t>(columns * (viewportRows - 1));
    std::copy(grid_.begin() + columns, grid_.begin() + columns * viewportRows, grid_.begin());
    std::fill_n(grid_.begin() + static_cast<std::ptrdiff_t>(keptCells), columns, Cell{});
    if (observer_) observer_->viewportScrolled(*this);
}

// ---- The line editor's mark -------------------------------------------------------------------

void Console::showMark(MarkShape shape) {
    // A second mark would leave the first one's pixels behind when removed.
    removeMark();
    const CellPosition cell{cursor_.row, std::min(cursor_.column, columns)};
    pixels_.showMark(cell, shape, colour_);
    if (observer_) observer_->markExclusiveOred(*this, cell, shape, colour_);
}

void Console::removeMark() {
    const std::optional<CellPosition> shown = pixels_.markedCell();
    pixels_.removeMark();
    if (observer_ && shown) {
        observer_->markExclusiveOred(*this, *shown, pixels_.markShape(), pixels_.markColour());
    }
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

void Console::present() {
    if (!changes_.any()) return;
    host_.present(*this);
    changes_.clear();
}

}  // namespace quillfern
