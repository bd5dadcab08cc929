// What SDL's keyboard events put in the key queue. Characters come from text input (converted to
// code page 437); everything else from key-down events: the control codes of Ctrl with a letter,
// the PC scan codes of the extended keys, an empty code for a modifier or lock key pressed alone
// (it still ends a waitKey), and a break for Ctrl+Break. Pure, so the table can be tested
// without a window.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace quillfern {

// Whether the text input that SDL sends after a key-down belongs to a key already handled (Alt or
// Ctrl held) and must be dropped.
enum class FollowingText { keep, drop };

struct KeyDownOutcome {
    std::optional<KeyPress> press;
    FollowingText text = FollowingText::keep;
};

KeyDownOutcome pressOfKeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// One press for each character of a text input event that code page 437 has.
std::vector<KeyPress> pressesOfText(std::string_view utf8);

}  // namespace quillfern
