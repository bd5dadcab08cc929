// The line editor on arbitrary key streams. Each input byte picks a key: most are ordinary codes,
// some are the extended editing keys. The line never exceeds 255 characters and the screen cursor
// stays on the grid, whatever is typed; the only ways out are Enter, a break and running out of
// keys.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/keys.h"
#include "console/prompted_entry.h"
#include "console/termination.h"
#include "fuzz_console.h"

namespace {

quillfern::KeyPress keyFor(std::uint8_t selector, std::uint8_t value) {
    using namespace quillfern::keys;
    static constexpr unsigned char extendedKeys[] = {
        left,       right,        home,     end,  ctrlLeft, ctrlRight, ctrlEnd,
        insert,     del,          up,       down, pageUp,   pageDown,  ctrlHome,
        ctrlPageUp, ctrlPageDown, shiftTab, f1,   f12,      altA,      alt0};
    if (selector % 4 == 0) {
        return {extended(extendedKeys[value % sizeof extendedKeys])};
    }
    if (value == 3 || value == enter) value = 'x';  // keep the session going
    return {std::string(1, static_cast<char>(value))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<quillfern::ScriptStep> script;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        script.push_back(quillfern::fuzzing::pressStep(keyFor(data[i], data[i + 1])));
    }
    script.push_back(quillfern::fuzzing::pressStep({std::string(1, '\r')}));
    quillfern::HeadlessHost host(std::move(script), {quillfern::ClockReading{}, false, {}});
    quillfern::Console console(host, quillfern::fuzzing::font());
    const int startRow = size > 0 ? 1 + data[0] % 30 : 25;
    console.placeCursor(startRow, 1 + (size > 1 ? data[1] % 80 : 0));
    try {
        const quillfern::TextString line = quillfern::editLine(console);
        if (line.size() > quillfern::maximumLineLength) std::abort();
    } catch (const quillfern::BreakRequest&) {
    }
    if (console.cursorRow() < 1 || console.cursorRow() > quillfern::Console::rows) std::abort();
    if (console.cursorColumn() < 1 || console.cursorColumn() > quillfern::Console::pendingColumn) {
        std::abort();
    }
    return 0;
}
