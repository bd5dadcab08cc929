// The console font for the in-process benchmarks, read once; without it no screen can be drawn,
// so a benchmark that cannot read it stops at once.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/os/font_file.h"

namespace quillfern {

inline const Font& benchmarkFont() {
    static const Font loaded = [] {
        std::string problem;
        auto result = loadConsoleFont(defaultFontPath, problem);
        if (!result) std::abort();
        return *result;
    }();
    return loaded;
}

}  // namespace quillfern
