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
// Ctrl held) and must be dropped. The right Alt key is AltGr on many layouts, where it makes
// characters (AltGr+Q is @ on a German keyboard): then text other than the key's own character
// takes the place of the key-down's press.
enum class FollowingText { keep, drop, replacesIfOther };

// Keys the window takes for itself. Alt+Enter switches full screen on and off, as in desktop
// programs that show a fixed screen; no key of the program is Alt+Enter, and it puts nothing in
// the key queue, nor ends a wait, as a window manager's keys do not.
enum class WindowCommand { none, toggleFullScreen };

struct KeyDownOutcome {
    std::optional<KeyPress> press;
    FollowingText text = FollowingText::keep;
    WindowCommand command = WindowCommand::none;
};

KeyDownOutcome pressOfKeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// Whether text input holds a character code page 437 lacks, which the window refuses with the
// bell, as a refused key is.
bool textLacksCharacter(std::string_view utf8);

// The presses of a key-down with the right Alt held (`press`, of character key `key`) and the text
// input that followed it: the text's, when it is more than the key's own character (in either
// case) or the key has no Alt code, else the key-down's own.
std::vector<KeyPress> pressesOfAltGraphText(const KeyPress& press, SDL_Keycode key,
                                            std::string_view utf8);

}  // namespace quillfern
