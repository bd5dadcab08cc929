/*
 * Turns capability strings and a view into one run of terminal bytes, without writing anything
 * itself. The constructor settles the colour mode and prepares the colour and cursor sequences;
 * update then compares the view with shown_ and lets drawCell append what differs. The small
 * helpers each compare a wanted state with the remembered one and stay silent when they agree, so
 * the remembered state has to match the bytes already sent. The caller must therefore send every
 * returned or appended byte in order, or call forget when the screen may differ.
 */
#include "platform/terminal/terminal_screen.h"

#include "console/palette.h"

namespace quillfern {

namespace {

// The DECSCUSR styles: a steady block for overwrite, a steady underline for insert.
constexpr int blockStyle = 2;
constexpr int underlineStyle = 4;

}  // namespace

TerminalScreen::TerminalScreen(TerminalCapabilities capabilities, TerminalGlyphs glyphs)
    : capabilities_(std::move(capabilities)), glyphs_(std::move(glyphs)) {
    // The mode and exactBase_ must be settled first, as the colour numbers below are derived from
    // both. In monochrome the loop is skipped and the sequences stay empty, so appending
    // blackBackground_ later adds nothing.
    chooseColourMode();
    if (colourMode_ != ColourMode::monochrome) {
        for (int colour = 0; colour < 16; ++colour) {
            foregrounds_[static_cast<std::size_t>(colour)] = withParameters(
                capabilities_.foreground, cursesColourOf(colour, colourMode_, exactBase_));
        }
        blackBackground_ =
            withParameters(capabilities_.background, cursesColourOf(0, colourMode_, exactBase_));
    }
    switch (cursorShapes()) {
        case CursorShapes::styles:
            cursorShape_ = {withParameters(capabilities_.cursorStyle, blockStyle),
                            withParameters(capabilities_.cursorStyle, underlineStyle)};
            break;
        case CursorShapes::visibility:
            // Index 0 is overwrite and index 1 insert. Unlike the styles above, these strings also
            // make the cursor visible, which is why showCursor sends nothing besides them in this
            // case.
            cursorShape_ = {capabilities_.showCursor + capabilities_.veryVisibleCursor,
                            capabilities_.showCursor};
            break;
        case CursorShapes::none:
            cursorShape_ = {capabilities_.showCursor, capabilities_.showCursor};
            break;
    }
}

// Real styles win over visibility levels. Two visibility strings that are equal could not tell the
// modes apart, so they count as no shapes at all.
CursorShapes TerminalScreen::cursorShapes() const {
    if (!capabilities_.cursorStyle.empty()) return CursorShapes::styles;
    if (!capabilities_.veryVisibleCursor.empty() && !capabilities_.showCursor.empty() &&
        capabilities_.veryVisibleCursor != capabilities_.showCursor) {
        return CursorShapes::visibility;
    }
    return CursorShapes::none;
}

void TerminalScreen::chooseColourMode() {
    colourMode_ = ColourMode::monochrome;
    // Foreground and background must both be settable, with at least 8 colours; otherwise the mode
    // stays monochrome and no colour sequence is sent.
    if (capabilities_.foreground.empty() || capabilities_.background.empty() ||
        capabilities_.colours < 8) {
        return;
    }
    // A direct-colour terminal takes each colour number as its RGB value, so numbers from 8 up
    // name no standard colour there, and it has no slots to set.
    if (capabilities_.directColour && capabilities_.colours >= 0x1000000) {
        // 0x1000000 is 2 to the power 24, one number for each 24-bit RGB value.
        colourMode_ = ColourMode::directColour;
    } else if (capabilities_.canSetColours && capabilities_.colours >= 16) {
        colourMode_ = ColourMode::exactPalette;
        // Above the user's own 16 colours when there is room, so that those stay as they were.
        exactBase_ = capabilities_.colours >= 32 ? 16 : 0;
    } else {
        // Reached when the palette cannot be set or has fewer than 16 colours: 256 fixed colours
        // give sixteenColours, 8 give eightColoursWithBold.
        colourMode_ = capabilities_.colours >= 16 ? ColourMode::sixteenColours
                                                  : ColourMode::eightColoursWithBold;
    }
}

std::string TerminalScreen::enter() {
    std::string out = capabilities_.enterScreen + capabilities_.enableLineDrawing;
    if (colourMode_ == ColourMode::exactPalette) {
        // With exactBase_ 16, palette entry 3 is set in slot 19; with exactBase_ 0 it replaces
        // slot 3, which leave undoes through originalColours.
        for (int index = 0; index < 16; ++index) {
            const Rgb colour = paletteColour(index);
            out += withParameters(capabilities_.setColour, exactBase_ + index,
                                  cursesIntensity(colour.red), cursesIntensity(colour.green),
                                  cursesIntensity(colour.blue));
        }
    }
    out += capabilities_.hideCursor;
    visibility_ = Visibility::hidden;
    // No shape counts as sent, so the first visible cursor sends its shape even if the same one
    // was used before an earlier leave.
    shapeSent_ = -1;
    forget();
    return out;
}

std::string TerminalScreen::leave() const {
    std::string out = capabilities_.resetAttributes;
    if (colourMode_ != ColourMode::monochrome) out += capabilities_.originalPair;
    if (colourMode_ == ColourMode::exactPalette) out += capabilities_.originalColours;
    // The style is reset only if showCursor has sent one since enter; a cursor that was never
    // shown still has the terminal's own.
    if (shapeSent_ >= 0 && cursorShapes() == CursorShapes::styles) {
        out += capabilities_.resetCursorStyle;
    }
    out += capabilities_.showCursor;
    // Where the alternate screen is missing the shell goes on below the last row.
    if (rows_ > 0) out += withParameters(capabilities_.cursorAddress, rows_ - 1, 0);
    out += capabilities_.leaveScreen;
    return out;
}

// Lowering this one flag is enough: the next update then ignores shown_ and also resets what is
// remembered of the attributes and the cursor position.
void TerminalScreen::forget() {
    drawn_ = false;
}

TerminalScreen::Attributes TerminalScreen::attributesOf(std::uint8_t colour) const {
    // Only the low four bits choose the foreground: 0x1F gives 15. In monochrome the foreground is
    // -1, which setAttributes takes as nothing to send.
    const int index = colour & 15;
    return {colourMode_ == ColourMode::monochrome ? -1 : index, needsBold(index, colourMode_)};
}

// Cells count from 1 and the terminal's address from 0, so row 5, column 10 is sent as 4 and 9. An
// unknown position, -1, equals no cell and so forces the move.
void TerminalScreen::moveTo(int row, int column, std::string& out) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    out += withParameters(capabilities_.cursorAddress, row - 1, column - 1);
    cursorRow_ = row;
    cursorColumn_ = column;
}

void TerminalScreen::setAttributes(const Attributes& wanted, std::string& out) {
    if (attributesKnown_ && attributes_ == wanted) return;
    // Bold has no off switch of its own: everything goes back to normal first.
    if (!attributesKnown_ || (attributes_.bold && !wanted.bold)) {
        out += capabilities_.resetAttributes;
        out += blackBackground_;
        // The reset drops the colour as well as bold, so the foreground is forgotten and sent
        // again below. Going from bold 15 to plain 7 gives reset, black background, then
        // foreground 7. Line drawing is taken to end too, so setLineDrawing must run after this
        // method, not before it.
        attributes_ = {};
        lineDrawing_ = false;
        attributesKnown_ = true;
    }
    if (wanted.bold && !attributes_.bold) out += capabilities_.bold;
    if (wanted.foreground >= 0 && wanted.foreground != attributes_.foreground) {
        out += foregrounds_[static_cast<std::size_t>(wanted.foreground)];
    }
    attributes_ = wanted;
}

void TerminalScreen::setLineDrawing(bool wanted, std::string& out) {
    if (wanted == lineDrawing_) return;
    out += wanted ? capabilities_.enterLineDrawing : capabilities_.leaveLineDrawing;
    lineDrawing_ = wanted;
}

void TerminalScreen::drawCell(const TerminalView& view, int row, int column, std::string& out) {
    const TerminalCell& cell = view.at(row, column);
    // Recorded before the early return below, so that a skipped corner cell counts as shown and is
    // not tried again on each update.
    shown_[Console::cellIndex(row, column)] = cell;
    // A terminal that wraps as soon as its last column is written would scroll the whole screen
    // for the bottom right cell.
    if (capabilities_.autoMargins && !capabilities_.wrapsLate && row == rows_ &&
        column == columns_) {
        return;
    }
    moveTo(row, column, out);
    setAttributes(attributesOf(cell.colour), out);
    const TerminalGlyph& glyph = glyphs_.of(cell.character);
    setLineDrawing(glyph.lineDrawing, out);
    out += glyph.bytes;
    // After the last column the cursor stands wherever the terminal's wrapping puts it.
    if (column == columns_) {
        cursorRow_ = cursorColumn_ = -1;
    } else {
        ++cursorColumn_;
    }
}

void TerminalScreen::showCursor(const TerminalView& view, std::string& out) {
    if (!view.cursor) {
        if (visibility_ != Visibility::hidden) out += capabilities_.hideCursor;
        visibility_ = Visibility::hidden;
        return;
    }
    // Drawing leaves the cursor after the last cell sent, so it has to be moved even when the
    // view's cursor has not changed.
    moveTo(view.cursor->row, view.cursor->column, out);
    const int shape = view.cursorShape == MarkShape::wholeCell ? 0 : 1;
    const std::size_t index = static_cast<std::size_t>(shape);
    switch (cursorShapes()) {
        case CursorShapes::styles:
            // Shape and visibility are separate here: a cursor that was hidden and returns with
            // the same shape needs only showCursor.
            if (shape != shapeSent_) out += cursorShape_[index];
            if (visibility_ != Visibility::shown) out += capabilities_.showCursor;
            break;
        case CursorShapes::visibility:
        case CursorShapes::none:
            if (shape != shapeSent_ || visibility_ != Visibility::shown) out += cursorShape_[index];
            break;
    }
    shapeSent_ = shape;
    visibility_ = Visibility::shown;
}

void TerminalScreen::update(const TerminalView& view, int terminalRows, int terminalColumns,
                            std::string& out) {
    // Compared before rows_ and columns_ take the new size, or a resize would go unnoticed.
    const bool redraw = !drawn_ || terminalRows != rows_ || terminalColumns != columns_;
    rows_ = terminalRows;
    columns_ = terminalColumns;
    if (redraw) {
        // Clearing homes the cursor; the first cell sets the attributes afresh.
        out += capabilities_.clearScreen;
        attributesKnown_ = false;
        cursorRow_ = cursorColumn_ = 1;
    }
    // Cells of the terminal outside the view are not drawn; they stay as the last clear left them.
    const int rows = std::min(view.rows, terminalRows);
    const int columns = std::min(view.columns, terminalColumns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            // On a redraw shown_ is out of date, so every cell in reach is sent without looking at
            // it.
            if (redraw || !(shown_[Console::cellIndex(row, column)] == view.at(row, column))) {
                drawCell(view, row, column, out);
            }
        }
    }
    drawn_ = true;
    showCursor(view, out);
}

}  // namespace quillfern
