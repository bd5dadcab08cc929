// What a browser's KeyboardEvent puts in the key queue, through the same PC key table as the
// window: `code` names the key's place on the keyboard, `key` what it means in the layout in
// use. Characters come from `key` (converted to code page 437); the editing, function and
// control keys become their codes; a modifier or lock key alone an empty code (it still ends a
// waitKey); Ctrl+Pause and Ctrl+Scroll Lock a break. The browser keeps its own keys that the
// program has no use for (zoom, every Meta/Cmd combination): those never reach the program. Text
// that arrives without key events (an on-screen keyboard, an input method) is typed character by
// character. Pure, so the tables are tested without a browser.
#pragma once

#include <string_view>

#include "console/host.h"

namespace quillfern {

struct BrowserKeyEvent {
    std::string_view code;  // KeyboardEvent.code, as "KeyA", "Numpad4", "F1"
    std::string_view key;   // KeyboardEvent.key, as "a", "ArrowLeft", "Enter"
    // The character `key` stands for when it is one character, else 0.
    char32_t character = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    // AltGr held: the layout makes characters with it, so they are typed as they are.
    bool altGraph = false;
    // Meta (Windows, Cmd) held.
    bool meta = false;
};

// Whether the key is the browser's and not the program's: Ctrl with Minus, Plus or 0 (zoom, on
// the main keys and the keypad) and Meta with any key. The page neither stops such a key nor
// hands it to the program. Meta pressed alone is a modifier like the others, and is the program's.
bool browserKeeps(const BrowserKeyEvent& event);

// Every key going down is a press; one that produces no code has an empty one.
KeyPress pressOfKeyboardEvent(const BrowserKeyEvent& event);

// Whether the program takes this press, so the browser must not act on the key as well.
bool programTakes(const KeyPress& press);

}  // namespace quillfern
