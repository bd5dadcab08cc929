#include "platform/terminal/terminal_capabilities.h"

#include <unistd.h>

#include <cstdint>
#include <stdexcept>

// ncurses' terminfo level only: no screen of curses is made. Its headers give the functions'
// types; the functions themselves come from libtinfo, loaded when a terminal display is first
// wanted rather than linked, so that headless and window runs do not load it.
#include <ncurses.h>
#include <term.h>

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

#define QUILLFERN_TERMINFO_FUNCTIONS(use)                                                  \
    use(setupterm) use(tigetstr) use(tigetflag) use(tigetnum) use(tiparm) use(set_curterm) \
        use(del_curterm)

struct TerminfoLibrary {
#define QUILLFERN_TERMINFO_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_TERMINFO_FUNCTIONS(QUILLFERN_TERMINFO_MEMBER)
#undef QUILLFERN_TERMINFO_MEMBER
};

// ncurses keeps terminfo in a library of its own, which is all the back end reads.
constexpr const char* libraryName = "libtinfo.so.6";

TerminfoLibrary load() {
    TerminfoLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_TERMINFO_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    if (!file.complete()) {
        throw std::runtime_error("the terminal display needs terminfo: " + file.problem());
    }
    return library;
}

// The loaded library; throws std::runtime_error with a one-line reason when it is missing.
const TerminfoLibrary& terminfo() {
    static const TerminfoLibrary library = load();
    return library;
}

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
    const char* value = terminfo().tigetstr(name);
    // tigetstr answers (char*)-1 for a name that is not a string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return "";
    return withoutPadding(value);
}

bool flagOf(const char* name) {
    return terminfo().tigetflag(name) > 0;
}

}  // namespace

std::optional<TerminalCapabilities> loadTerminalCapabilities(const char* type) {
    const TerminfoLibrary& library = terminfo();
    int status = 0;
    // The descriptor is only consulted for the terminal's size, which the host reads itself.
    if (library.setupterm(type, -1, &status) != OK || status != 1) return std::nullopt;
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
    found.colours = std::max(library.tigetnum("colors"), 0);
    found.directColour = flagOf("RGB");
    found.canSetColours = flagOf("ccc") && !found.setColour.empty();
    found.autoMargins = flagOf("am");
    found.wrapsLate = flagOf("xenl");
    // The terminal setupterm made is the current one; taken back and freed, as nothing else
    // reads it.
    library.del_curterm(library.set_curterm(nullptr));
    return found;
}

std::string withParameters(const std::string& capability, int first, int second, int third,
                           int fourth) {
    if (capability.empty()) return "";
    const char* expanded = terminfo().tiparm(capability.c_str(), first, second, third, fourth);
    return expanded == nullptr ? "" : withoutPadding(expanded);
}

}  // namespace quillfern
