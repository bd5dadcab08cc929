// Text that a display hands over as characters rather than key presses (a window's text input, a
// browser's input method or on-screen keyboard), as UTF-8: the code page 437 characters it holds,
// and the key presses that type them. Refused bytes and a character cut off at the end are no
// character.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace quillfern {

// Each character of `utf8`: its code page 437 code, or nothing for one the code page lacks.
std::vector<std::optional<unsigned char>> codesOfTypedText(std::string_view utf8);

// A press for each printable character of `utf8` that code page 437 has; the displays send Enter
// and the other named keys as keys.
std::vector<KeyPress> pressesOfTypedText(std::string_view utf8);

}  // namespace quillfern
