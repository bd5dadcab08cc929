#include "platform/browser/browser_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "console/cp437.h"
#include "console/keys.h"

namespace quillfern {

namespace {

bool isModifierOrLock(std::string_view code) {
    static constexpr std::array<std::string_view, 12> names = {
        "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",  "AltRight",
        "MetaLeft",  "MetaRight",  "CapsLock",    "NumLock",      "AltGraph", "ScrollLock"};
    for (std::string_view name : names) {
        if (code == name) return true;
    }
    return false;
}

// The editing keys by their meaning, which is the same for the grey block and for the keypad
// with Num Lock off (the browser then names the keypad's keys by what they do). Combinations
// without a code of their own in the key table arrive as the plain key.
std::optional<unsigned char> editingKeyCode(std::string_view key, bool control) {
    struct Editing {
        std::string_view name;
        unsigned char plain, withControl;
    };
    static constexpr std::array<Editing, 10> table = {{
        {"ArrowUp", keys::up, keys::up},
        {"ArrowDown", keys::down, keys::down},
        {"ArrowLeft", keys::left, keys::ctrlLeft},
        {"ArrowRight", keys::right, keys::ctrlRight},
        {"Home", keys::home, keys::ctrlHome},
        {"End", keys::end, keys::ctrlEnd},
        {"PageUp", keys::pageUp, keys::ctrlPageUp},
        {"PageDown", keys::pageDown, keys::ctrlPageDown},
        {"Insert", keys::insert, keys::insert},
        {"Delete", keys::del, keys::del},
    }};
    for (const Editing& editing : table) {
        if (key == editing.name) return control ? editing.withControl : editing.plain;
    }
    return std::nullopt;
}

// The number of function key "F1" to "F12", or 0.
int functionKeyNumber(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
    int number = 0;
    for (char digit : code.substr(1)) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    return number >= 1 && number <= 12 ? number : 0;
}

// The letter of a "KeyA" code or the digit of a "Digit1" code, as the key's place on the
// keyboard gives it; 0 for any other key.
char letterOrDigitOf(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key")) return code[3];
    if (code.size() == 6 && code.starts_with("Digit")) return code[5];
    return 0;
}

// The capital letter or digit that a key with Ctrl or Alt stands for: the layout's own letter
// when `key` is one, else the key's place, so that Ctrl+C is Ctrl+C on any Latin layout.
char letterOrDigitOf(const BrowserKeyEvent& event) {
    const char32_t character = event.character;
    if (character >= 'a' && character <= 'z') return static_cast<char>(character - 'a' + 'A');
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        return static_cast<char>(character);
    return letterOrDigitOf(event.code);
}

// Ctrl with a character key: the control codes, as the PC keyboard makes them.
std::optional<unsigned char> controlCodeOf(const BrowserKeyEvent& event) {
    const char letter = letterOrDigitOf(event);
    if (letter >= 'A' && letter <= 'Z') return static_cast<unsigned char>(letter - 'A' + 1);
    static constexpr std::array<std::pair<std::string_view, unsigned char>, 5> others = {{
        {"BracketLeft", 27},
        {"Backslash", 28},
        {"BracketRight", 29},
        {"Digit6", 30},
        {"Minus", 31},
    }};
    for (const auto& [code, control] : others) {
        if (event.code == code) return control;
    }
    return std::nullopt;
}

}  // namespace

KeyPress pressOfKeyboardEvent(const BrowserKeyEvent& event) {
    const bool control = event.control && !event.altGraph;
    const bool alt = event.alt && !event.altGraph;

    if (event.code == "Pause" || event.key == "Cancel" ||
        (event.code == "ScrollLock" && event.control)) {
        // Ctrl+Pause is Ctrl+Break; so is Ctrl+Scroll Lock, for keyboards without Pause.
        return event.control ? keys::breakKey() : keys::codelessKey();
    }
    if (isModifierOrLock(event.code)) return KeyPress{};
    if (const int number = functionKeyNumber(event.code)) {
        return keys::extendedKey(keys::functionKey(number, {event.shift, control, alt}));
    }
    if (auto code = editingKeyCode(event.key, control)) return keys::extendedKey(*code);
    if (event.key == "Enter") return keys::ordinaryKey(control ? '\n' : keys::enter);
    if (event.key == "Backspace") return keys::ordinaryKey(control ? 127 : keys::backspace);
    if (event.key == "Escape") return keys::ordinaryKey(keys::escape);
    if (event.key == "Tab")
        return event.shift ? keys::extendedKey(keys::shiftTab) : keys::ordinaryKey(keys::tab);
    if (alt) {
        if (auto code = keys::altOf(letterOrDigitOf(event))) return keys::extendedKey(*code);
        return KeyPress{};
    }
    if (control) {
        if (auto code = controlCodeOf(event)) return keys::ordinaryKey(*code);
        return KeyPress{};
    }
    // A character key, with AltGr too: its character, when code page 437 has it.
    if (event.character != 0) {
        if (auto code = unicodeToCp437(event.character); code && *code >= 0x20) {
            return keys::ordinaryKey(*code);
        }
    }
    return KeyPress{};
}

bool browserKeeps(const BrowserKeyEvent& event) {
    if (event.meta && event.code != "MetaLeft" && event.code != "MetaRight") return true;
    if (!event.control || event.alt || event.altGraph) return false;
    // Zoom: by the key's meaning, since layouts put "+" and "-" in different places, and by its
    // place, for layouts whose key there means something else (AZERTY's 0 is "à").
    static constexpr std::array<std::string_view, 4> zoomKeys = {"-", "+", "=", "0"};
    static constexpr std::array<std::string_view, 6> zoomCodes = {
        "Minus", "Equal", "Digit0", "NumpadAdd", "NumpadSubtract", "Numpad0"};
    for (std::string_view key : zoomKeys) {
        if (event.key == key) return true;
    }
    for (std::string_view code : zoomCodes) {
        if (event.code == code) return true;
    }
    return false;
}

bool programTakes(const KeyPress& press) {
    return !press.code.empty() || press.breakRequest;
}

}  // namespace quillfern
