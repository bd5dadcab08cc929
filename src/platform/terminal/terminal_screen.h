// What the terminal shows, and the bytes that take it to a new view. The screen remembers every
// cell it has sent, where the terminal's cursor stands, and the colour, bold and line-drawing
// state the terminal is in, and keeps all of it from one update to the next: an update sends only
// the cells that differ, moves the cursor only where it did not simply advance, and changes the
// colours only where a cell needs others. A typed character in the colour of the text before it
// is that one character. `leave` gives the bytes that put the terminal back as it was found.
#pragma once

#include <array>
#include <string>

#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_view.h"

namespace quillfern {

// How the terminal is to show insert mode apart from overwrite mode, if it can.
enum class CursorShapes { styles, visibility, none };

class TerminalScreen {
  public:
    TerminalScreen(TerminalCapabilities capabilities, TerminalGlyphs glyphs);

    // The bytes that take the terminal to the program's screen: the alternate screen, the
    // palette where the terminal lets it be set, the cursor hidden, everything to be drawn.
    std::string enter();
    // The bytes that give the terminal back as it was found.
    std::string leave() const;

    // The terminal's contents are no longer what was sent (resized, or another program wrote
    // on it): the next update clears it and draws every cell.
    void forget();

    // Appends to `out` what takes the terminal from what it shows to `view`. The terminal has
    // `terminalRows` x `terminalColumns` cells.
    void update(const TerminalView& view, int terminalRows, int terminalColumns, std::string& out);

    // The bell, on a terminal that has one.
    const std::string& bell() const { return capabilities_.audibleBell; }

    ColourMode colourMode() const { return colourMode_; }
    CursorShapes cursorShapes() const;

  private:
    struct Attributes {
        int foreground = -1;
        bool bold = false;
        bool operator==(const Attributes&) const = default;
    };
    enum class Visibility { unknown, hidden, shown };

    void chooseColourMode();
    Attributes attributesOf(std::uint8_t colour) const;
    void moveTo(int row, int column, std::string& out);
    void setAttributes(const Attributes& wanted, std::string& out);
    void setLineDrawing(bool wanted, std::string& out);
    void drawCell(const TerminalView& view, int row, int column, std::string& out);
    void showCursor(const TerminalView& view, std::string& out);

    TerminalCapabilities capabilities_;
    TerminalGlyphs glyphs_;
    ColourMode colourMode_ = ColourMode::monochrome;
    short exactBase_ = 0;
    std::array<std::string, 16> foregrounds_;  // setaf for each palette colour
    std::string blackBackground_;
    std::array<std::string, 2> cursorShape_;  // overwrite, insert

    std::array<TerminalCell, Console::columns * Console::rows> shown_{};
    bool drawn_ = false;  // shown_ holds what the terminal shows
    int rows_ = 0, columns_ = 0;
    int cursorRow_ = -1, cursorColumn_ = -1;  // -1: not known
    bool attributesKnown_ = false;
    Attributes attributes_;
    bool lineDrawing_ = false;
    Visibility visibility_ = Visibility::unknown;
    int shapeSent_ = -1;  // index into cursorShape_, -1 for the terminal's own
};

}  // namespace quillfern
