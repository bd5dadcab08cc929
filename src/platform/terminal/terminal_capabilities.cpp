#include "platform/terminal/terminal_capabilities.h"

#include <unistd.h>

#include <cstdint>

// ncurses' terminfo level only: no screen of curses is made.
#include <ncurses.h>
#include <term.h>

namespace quillfern {

namespace {

// Padding is "$<" milliseconds, an optional '*' and '/', then ">".
std::string withoutPadding(const char* text) {
    std::string out;
    for (const char* at = text; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = at + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                at = end;
                continue;
            }
        }
        out += *at;
    }
    return out;
}

std::string stringOf(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr answers (char*)-1 for a name that is not a string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return "";
    return withoutPadding(value);
}

bool flagOf(const char* name) {
    return tigetflag(name) > 0;
}

}  // namespace

std::optional<TerminalCapabilities> loadTerminalCapabilities(const char* type) {
    int status = 0;
    // The descriptor is only consulted for the terminal's size, which the host reads itself.
    if (setupterm(type, -1, &status) != OK || status != 1) return std::nullopt;
    TerminalCapabilities found;
    found.cursorAddress = stringOf("cup");
    found.hideCursor = stringOf("civis");
    found.showCursor = stringOf("cnorm");
    found.veryVisibleCursor = stringOf("cvvis");
    found.cursorStyle = stringOf("Ss");
    found.resetCursorStyle = stringOf("Se");
    found.enterScreen = stringOf("smcup");
    found.leaveScreen = stringOf("rmcup");
    found.clearScreen = stringOf("clear");
    found.resetAttributes = stringOf("sgr0");
    found.bold = stringOf("bold");
    found.foreground = stringOf("setaf");
    found.background = stringOf("setab");
    found.originalPair = stringOf("op");
    found.originalColours = stringOf("oc");
    found.setColour = stringOf("initc");
    found.enableLineDrawing = stringOf("enacs");
    found.enterLineDrawing = stringOf("smacs");
    found.leaveLineDrawing = stringOf("rmacs");
    found.lineDrawingPairs = stringOf("acsc");
    found.audibleBell = stringOf("bel");
    found.colours = std::max(tigetnum("colors"), 0);
    found.directColour = flagOf("RGB");
    found.canSetColours = flagOf("ccc") && !found.setColour.empty();
    found.autoMargins = flagOf("am");
    found.wrapsLate = flagOf("xenl");
    del_curterm(cur_term);
    return found;
}

std::string withParameters(const std::string& capability, int first, int second, int third,
                           int fourth) {
    if (capability.empty()) return "";
    const char* expanded = tiparm(capability.c_str(), first, second, third, fourth);
    return expanded == nullptr ? "" : withoutPadding(expanded);
}

}  // namespace quillfern
