// What most tests need: the system font loaded once, a Console on a headless host fed from a list
// of key presses with the clock standing still, and (support/screen_text.h) the screen as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_host.h"
#include "support/screen_text.h"

namespace quillfern::testing {

const Font& testFont();

// One press for each character of `keys`, with no brace syntax.
std::vector<ScriptStep> typed(std::string_view keys);
// One press of a key with this queue code ("\x00" "K" for an extended key, "" for a shift alone).
ScriptStep press(std::string code);

struct TestConsole {
    explicit TestConsole(std::vector<ScriptStep> script = {},
                         ClockReading clock = {2026, 12, 22, 10, 15, 42, 0});
    HeadlessHost host;
    Console console;
};

}  // namespace quillfern::testing
