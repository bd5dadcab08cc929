/*
 * Supplies the shared font, scripted key presses and a ready console on a headless host.
 */
#include "support/test_console.h"

#include <stdexcept>

#include "platform/os/font_file.h"

namespace quillfern::testing {

const Font& testFont() {
    // Loaded at the first call and then shared; if loading throws, the next call tries again.
    static const Font font = [] {
        std::string problem;
        auto loaded = loadConsoleFont(defaultFontPath, problem);
        if (!loaded) throw std::runtime_error(problem);
        return *loaded;
    }();
    return font;
}

std::vector<ScriptStep> typed(std::string_view keys) {
    std::vector<ScriptStep> steps;
    for (char c : keys) steps.push_back(press(std::string(1, c)));
    return steps;
}

ScriptStep press(std::string code) {
    ScriptStep step;
    step.presses.push_back(KeyPress{std::move(code)});
    return step;
}

// The host member is declared before the console, so it is already built when the console receives
// it.
TestConsole::TestConsole(std::vector<ScriptStep> script, ClockReading clock)
    : host(std::move(script), HeadlessOptions{clock, false, {}}), console(host, testFont()) {}

}  // namespace quillfern::testing
