// The numbered error an action raises, caught so that a test can check it and then go on to look
// at what the action left behind (the printer's bytes, the files, the channel).
#pragma once

#include <optional>

#include "console/run_time_error.h"

namespace quillfern::testing {

// The error `action` raises, or nothing.
template <typename Action>
std::optional<RunTimeError> errorRaisedBy(Action action) {
    try {
        action();
    } catch (const RunTimeError& error) {
        return error;
    }
    return std::nullopt;
}

// The code of the error `action` raises, or nothing.
template <typename Action>
std::optional<int> errorOf(Action action) {
    const std::optional<RunTimeError> error = errorRaisedBy(action);
    if (!error) return std::nullopt;
    return error->code();
}

}  // namespace quillfern::testing
