// The program's only screen and keyboard, as a pure model. The Console owns the 80 x 30 grid of
// the character and colour last written in each cell (for text back ends and dumps), the pixels
// of the 640 x 480 surface (in its `PixelCache`), the text cursor with its pending column, and
// the key queue. It never touches a device: key presses, the clock, the bell, showing a frame and
// the display mode all go through the `Host` it is given, so the same model runs headless, in a
// terminal and in a window.
//
// Changed cells: the Console records which cells changed since the last frame it handed to the
// host. A cell is changed when its character or colour, or any of its 8 x 16 pixels, now differs
// (drawBox lines and the line editor's mark change the cells whose pixels they cover). Writing
// what a cell already shows, or moving the cursor, changes nothing, so a screen drawn again the
// same is not presented again. A back end reads `changedCells()` in Host::present and redraws
// only those cells (`CellSet::span` and `CellSet::band` give each row's changed columns and the
// pixels under them); the set is emptied once present returns. The first frame, and the first
// after entering the graphics mode, has every cell changed. A back end that lost its display
// (a child program ran on it, a window was exposed) redraws all of it from surface() and grid().
//
// Lines are drawn into the model whatever the host. For a host that shows pixels
// (Host::showsPixels) they are painted at once; for one that does not, which reads only the
// characters and colours, they are painted only when something is drawn over them, and the
// cells whose pixels alone they change are told as changed only then, or when a clear of the
// whole screen takes them away unpainted. Reading the surface shows them either way.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/cell.h"
#include "console/cell_set.h"
#include "console/font.h"
#include "console/host.h"
#include "console/palette.h"
#include "console/pixel_cache.h"
#include "console/run_time_error.h"
#include "console/text.h"

namespace quillfern {

// What follows an item: the cursor stays behind it, moves to column 1 of the next row, or moves to
// the start of the next 14-column print zone.
enum class PrintEnd { stay, newline, zone };

class Console {
  public:
    static constexpr int columns = screen::columns;
    static constexpr int rows = screen::rows;
    static constexpr int viewportRows = 29;  // rows 1-29 scroll; row 30 never does
    static constexpr int pendingColumn = 81;
    static constexpr int width = screen::width;
    static constexpr int height = screen::height;
    static constexpr int cellWidth = screen::cellWidth;
    static constexpr int cellHeight = screen::cellHeight;
    static constexpr int graphicsMode = 12;
    static constexpr int startupModeNumber = 3;  // the system's text screen

    using Surface = PixelCache::Surface;
    // The character and colour of each cell, row by row.
    using Grid = std::array<Cell, columns * rows>;
    // Where the cell at `row`, `column` (both counted from 1) stands in a grid kept row by row,
    // this one or a display's picture of it.
    static constexpr std::size_t cellIndex(int row, int column) {
        return static_cast<std::size_t>((row - 1) * columns + (column - 1));
    }

    Console(Host& host, const Font& font);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Display mode.
    // Only mode 12 exists for the program: entering it clears the screen and homes the cursor;
    // selecting it again keeps both. Either way the colour becomes 15.
    void setScreenMode(int mode, CallSite site = CallSite::current());
    // Back to the mode in force at start, which clears the screen; nothing when already there.
    void restoreStartupMode();
    int displayMode() const { return displayMode_; }

    // Text and graphics.
    void clearScreen();
    void setColour(int colour, CallSite site = CallSite::current());
    void setColour(Colour colour) { setColour(colourNumber(colour)); }
    int colour() const { return colour_; }
    void locate(int row, int column, CallSite site = CallSite::current());
    void printText(std::string_view text, PrintEnd end);
    void tabTo(int column);
    void drawBox(int x1, int y1, int x2, int y2, int colour, CallSite site = CallSite::current());
    void drawBox(int x1, int y1, int x2, int y2, Colour colour) {
        drawBox(x1, y1, x2, y2, colourNumber(colour));
    }

    // The pieces printText is made of, for the money form, the prompts and the line editor.
    // Writes one character, acting on the control codes 7, 9-13 and 28-31.
    void writeCharacter(unsigned char code);
    // Writes a text character by character, with no fit rule and no end.
    void writeText(std::string_view text);
    // Writes one character as its glyph, whatever its code (the line editor shows control codes
    // kept in a line this way). Wraps from the pending column like writeCharacter.
    void writeGlyph(unsigned char code);
    void newLine();
    void endItem(PrintEnd end);

    int cursorRow() const { return cursor_.row; }
    int cursorColumn() const { return cursor_.column; }  // 1-81; 81 is the pending column
    // Moves the cursor without the checks of locate; `column` may be the pending column. Used by
    // the line editor, which keeps the screen cursor on the cell of its cursor index.
    void placeCursor(int row, int column);

    // The line editor's mark on the cell at the cursor, drawn by exclusive-or with the foreground
    // colour, and removed the same way (in the colour it was shown in). From the pending column
    // it marks column 80. Showing a mark removes the one already shown.
    void showMark(MarkShape shape);
    void removeMark();
    std::optional<CellPosition> markedCell() const { return pixels_.markedCell(); }
    // The shape of the mark shown: the line editor's overwrite or insert mode.
    MarkShape markShape() const { return pixels_.markShape(); }

    void bell();

    // Keyboard.
    // The oldest key of the queue: "" when empty, one character for an ordinary key, two (code 0
    // and the scan code) for an extended key. The queue holds 256 keys; a key pressed when it is
    // full is dropped with the bell.
    TextString pollKey();
    // Blocks until the next key press; the key stays queued.
    void waitKey();
    // Waits at most `timeout` for a key press, for callers that poll in a loop.
    void idle(std::chrono::milliseconds timeout);
    bool queueHoldsKeys() const { return !queue_.empty(); }
    void discardTypeAhead();
    // True once when a Ctrl+Break press has been recorded; clears the record.
    bool takeBreakRequest();
    bool breakRequested() const { return breakRequested_; }

    // Clock.
    ClockReading now();
    TextString dateText();  // MM-DD-YYYY
    TextString timeText();  // HH:MM:SS, rounded to the nearest second

    // The console output of the process, for the fatal report and the key prompt: written at the
    // text cursor, CR to column 1 and LF down a row, or to standard output when it is redirected.
    bool consoleRedirected() const;
    bool inputRedirected() const;
    void writeConsoleOutput(std::string_view bytes);

    // The model, for back ends and tests.
    const Cell& cell(int row, int column) const { return grid_[cellIndex(row, column)]; }
    const Surface& surface() const { return pixels_.surface(); }
    const Grid& grid() const { return grid_; }
    // A row's 80 characters as code page 437 bytes.
    TextString rowText(int row) const;
    // The cells changed since the last frame handed to the host (see the top of this file).
    const CellSet& changedCells() const { return changes_.cells(); }
    // Calls `act` with each row that has a changed cell, from the top, the others not looked at.
    template <typename Act>
    void forEachChangedRow(Act act) const {
        changes_.forEachRow(act);
    }
    // Hands the frame to the host if any cell changed since the last time, then empties the set
    // of changed cells. Key reads do this themselves, so that a person sees every screen the
    // program waits on.
    void present();
    Host& host() { return host_; }

  private:
    // The fit rule for an item of `length` characters: a new line first when it does not fit on
    // the rest of the row and the cursor is not in column 1.
    void fitItem(std::size_t length);
    // Writes the glyphs from the cursor on, wrapping from the pending column.
    void writeGlyphs(std::string_view codes);
    // Draws `codes` into the cells of one row from `column` on, none past column 80. A run of a
    // text's characters is one pass over the grid and one update of each set of cells.
    void drawCells(int row, int column, std::string_view codes);
    // The same for one character, as the line editor writes them.
    void drawCell(int row, int column, unsigned char code);
    // Blanks text rows `first` to `last`, touching only the cells that may hold anything.
    void clearRows(int first, int last);
    void scrollViewport();
    void collectKeyPresses(QueueState queue);
    void accept(const KeyPress& press);

    Host& host_;
    // Told of every drawing operation; null but in tests (Host::drawingObserver).
    DrawingObserver* observer_;
    Grid grid_{};
    CellPosition cursor_{};
    int colour_ = 7;
    int displayMode_ = startupModeNumber;
    std::deque<TextString> queue_;
    bool breakRequested_ = false;
    ChangedCells changes_ = ChangedCells::all();
    // Every cell that may hold anything but a blank space in colour 0 on black pixels: a cell
    // outside it is blank, so clearing and scrolling leave it alone.
    CellSet inked_;
    // After the grid and the two sets, which it reads and adds to.
    PixelCache pixels_;
};

}  // namespace quillfern
