// Key scripts for the line-entry tests: named editing keys and a script built from a list of
// pieces, each either one extended key or a run of typed characters.
#pragma once

#include <string>
#include <vector>

#include "console/keys.h"
#include "support/test_console.h"

namespace quillfern::testing {

inline const std::string leftKey = keys::extended(keys::left);
inline const std::string rightKey = keys::extended(keys::right);
inline const std::string homeKey = keys::extended(keys::home);
inline const std::string endKey = keys::extended(keys::end);
inline const std::string ctrlLeftKey = keys::extended(keys::ctrlLeft);
inline const std::string ctrlRightKey = keys::extended(keys::ctrlRight);
inline const std::string ctrlEndKey = keys::extended(keys::ctrlEnd);
inline const std::string insertKey = keys::extended(keys::insert);
inline const std::string deleteKey = keys::extended(keys::del);
inline const std::string enterKey = "\r";

// A piece of two characters starting with code 0 is one extended key; any other piece is typed
// a character at a time.
inline std::vector<ScriptStep> keyScript(const std::vector<std::string>& pieces) {
    std::vector<ScriptStep> steps;
    for (const std::string& piece : pieces) {
        if (keys::scanCodeOf(piece) != 0) {
            steps.push_back(press(piece));
        } else {
            for (ScriptStep& step : typed(piece)) steps.push_back(std::move(step));
        }
    }
    return steps;
}

}  // namespace quillfern::testing
