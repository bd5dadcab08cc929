// The terminfo strings and numbers the terminal back end draws with, read once for the terminal
// type in TERM. The back end writes these strings itself rather than through curses' screen
// update, which resets the colours at the end of every update and so costs each typed character
// a colour change and a reset. Padding is dropped from every string: terminals that ask for it
// are XON/XOFF ones, and the pseudo-terminals and emulators of today need none.
#pragma once

#include <optional>
#include <string>

namespace quillfern {

struct TerminalCapabilities {
    std::string cursorAddress;                       // cup: row, column from 0
    std::string hideCursor;                          // civis
    std::string showCursor;                          // cnorm
    std::string veryVisibleCursor;                   // cvvis
    std::string cursorStyle;                         // Ss: a DECSCUSR style
    std::string resetCursorStyle;                    // Se
    std::string enterScreen, leaveScreen;            // smcup, rmcup
    std::string clearScreen;                         // clear
    std::string resetAttributes, bold;               // sgr0, bold
    std::string foreground, background;              // setaf, setab: a colour number
    std::string originalPair;                        // op
    std::string originalColours;                     // oc
    std::string setColour;                           // initc: slot, red, green, blue in 0-1000
    std::string enableLineDrawing;                   // enacs
    std::string enterLineDrawing, leaveLineDrawing;  // smacs, rmacs
    std::string lineDrawingPairs;                    // acsc
    std::string audibleBell;                         // bel
    int colours = 0;                                 // colors
    bool directColour = false;                       // RGB: colour numbers are 0xRRGGBB
    bool canSetColours = false;                      // ccc
    bool autoMargins = false;                        // am
    bool wrapsLate = false;  // xenl: writing the last column does not wrap yet
};

// The capabilities of terminal type `type`, or nothing when terminfo does not know it.
std::optional<TerminalCapabilities> loadTerminalCapabilities(const char* type);

// A parameterised string with its parameters put in, padding removed.
std::string withParameters(const std::string& capability, int first, int second = 0, int third = 0,
                           int fourth = 0);

}  // namespace quillfern
