// What the fuzz targets share: the console font, loaded once, and a headless console fed with a
// fixed list of key presses.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_host.h"
#include "platform/os/font_file.h"

namespace quillfern::fuzzing {

inline const Font& font() {
    static const Font loaded = [] {
        std::string problem;
        auto found = loadConsoleFont(defaultFontPath, problem);
        if (!found) std::abort();
        return *found;
    }();
    return loaded;
}

inline ScriptStep pressStep(KeyPress press) {
    ScriptStep step;
    step.presses.push_back(std::move(press));
    return step;
}

// `count` presses of each key code in `codes`, one after another.
inline std::vector<ScriptStep> pressesOf(const std::vector<std::string>& codes, int count = 1) {
    std::vector<ScriptStep> script;
    for (const std::string& code : codes) {
        for (int i = 0; i < count; ++i) {
            script.push_back(pressStep(KeyPress{code}));
        }
    }
    return script;
}

}  // namespace quillfern::fuzzing
