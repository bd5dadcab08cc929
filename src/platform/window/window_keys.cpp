/*
 * Turns one SDL key-down into at most one key press, plus a rule for the text input that may
 * follow it. pressOfKeyDown tries its cases in a fixed order, from modifiers through function,
 * editing and named keys to Alt and Ctrl combinations, and the first match decides. Whatever falls
 * through is a plain character key and yields no press, because its character comes as text.
 * pressesOfAltGraphText settles the one case that needs both events, the right Alt key. Nothing is
 * remembered between calls, so the caller has to carry the first outcome over to the text event.
 */
#include "platform/window/window_keys.h"

#include <algorithm>
#include <cctype>

#include "console/keys.h"
#include "console/typed_text.h"

namespace quillfern {

namespace {

// Judged by scancode, the physical key, so the answer does not depend on the keycode a keyboard
// layout gives that key.
bool isModifierOrLock(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

// The editing keys, from the grey block or from the keypad with Num Lock off. Combinations
// without a code of their own in the key table arrive as the plain key.
std::optional<unsigned char> editingKeyCode(SDL_Keycode key, bool control, bool numLock) {
    // With Num Lock on, the keypad's digits and point are no editing keys: the function returns
    // nothing for them, and without Alt or Ctrl they arrive as text.
    const bool keypad = !numLock;
    switch (key) {
        case SDLK_UP:
            return keys::up;
        case SDLK_DOWN:
            return keys::down;
        case SDLK_LEFT:
            return control ? keys::ctrlLeft : keys::left;
        case SDLK_RIGHT:
            return control ? keys::ctrlRight : keys::right;
        case SDLK_HOME:
            return control ? keys::ctrlHome : keys::home;
        case SDLK_END:
            return control ? keys::ctrlEnd : keys::end;
        case SDLK_PAGEUP:
            return control ? keys::ctrlPageUp : keys::pageUp;
        case SDLK_PAGEDOWN:
            return control ? keys::ctrlPageDown : keys::pageDown;
        case SDLK_INSERT:
            return keys::insert;
        case SDLK_DELETE:
            return keys::del;
        default:
            break;
    }
    if (!keypad) return std::nullopt;
    switch (key) {
        case SDLK_KP_8:
            return keys::up;
        case SDLK_KP_2:
            return keys::down;
        case SDLK_KP_4:
            return control ? keys::ctrlLeft : keys::left;
        case SDLK_KP_6:
            return control ? keys::ctrlRight : keys::right;
        case SDLK_KP_7:
            return control ? keys::ctrlHome : keys::home;
        case SDLK_KP_1:
            return control ? keys::ctrlEnd : keys::end;
        case SDLK_KP_9:
            return control ? keys::ctrlPageUp : keys::pageUp;
        case SDLK_KP_3:
            return control ? keys::ctrlPageDown : keys::pageDown;
        case SDLK_KP_0:
            return keys::insert;
        case SDLK_KP_PERIOD:
            return keys::del;
        default:
            return std::nullopt;
    }
}

// Ctrl with a character key: the control codes, as the PC keyboard makes them.
std::optional<unsigned char> controlCodeOf(SDL_Keycode key) {
    // Letters count from 1, so Ctrl+C gives 99 - 97 + 1 = 3 and Ctrl+Z gives 26; the cases below
    // carry on from 27 to 31.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<unsigned char>(key - SDLK_a + 1);
    switch (key) {
        case SDLK_LEFTBRACKET:
            return 27;
        case SDLK_BACKSLASH:
            return 28;
        case SDLK_RIGHTBRACKET:
            return 29;
        case SDLK_6:
            return 30;
        case SDLK_MINUS:
            return 31;
        default:
            return std::nullopt;
    }
}

// SDL's letter keycodes are the lower-case characters, so they are moved to upper case for altOf:
// SDLK_q becomes 'Q'. Digit keycodes are already the digit characters.
std::optional<unsigned char> altCodeOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return keys::altOf(static_cast<char>(key - SDLK_a + 'A'));
    if (key >= SDLK_0 && key <= SDLK_9) return keys::altOf(static_cast<char>(key));
    return std::nullopt;
}

}  // namespace

KeyDownOutcome pressOfKeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    const FollowingText text = control || alt ? FollowingText::drop : FollowingText::keep;

    // This comes before the Alt and Ctrl branches, since pressing Alt may already set its own
    // modifier bit and would otherwise end there with no press. The empty KeyPress is still a
    // press, unlike std::nullopt.
    if (isModifierOrLock(scancode)) return {KeyPress{}, FollowingText::keep};
    if (scancode == SDL_SCANCODE_PAUSE) {
        // Ctrl+Pause is Ctrl+Break; Pause alone has no code.
        if (control) return {keys::breakKey(), text};
        return {std::nullopt, text};
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // SDL numbers F1 to F12 without a gap, so the difference plus one is the key's number: F10
        // gives 9 + 1 = 10.
        return {keys::extendedKey(keys::functionKey(key - SDLK_F1 + 1, {shift, control, alt})),
                text};
    }
    // Being ahead of the Alt branch, this gives Alt with an arrow the arrow's plain code instead
    // of nothing.
    if (auto code = editingKeyCode(key, control, numLock)) return {keys::extendedKey(*code), text};
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Ctrl+Alt+Enter is not the full-screen command; it falls to the next line and gives
            // '\n'.
            if (alt && !control) return {std::nullopt, text, WindowCommand::toggleFullScreen};
            return {keys::ordinaryKey(control ? '\n' : keys::enter), text};
        case SDLK_BACKSPACE:
            return {keys::ordinaryKey(control ? 127 : keys::backspace), text};
        case SDLK_ESCAPE:
            return {keys::ordinaryKey(keys::escape), text};
        case SDLK_TAB:
            return {shift ? keys::extendedKey(keys::shiftTab) : keys::ordinaryKey(keys::tab), text};
        default:
            break;
    }
    // Alt is tested before Ctrl, so Ctrl+Alt+Q gives the code of Alt+Q and not control code 17.
    if (alt) {
        // Only the right Alt held without the left counts as AltGr; with both down the text is
        // dropped as for the left one.
        const bool altGraph = (modifiers & KMOD_RALT) != 0 && (modifiers & KMOD_LALT) == 0;
        const FollowingText following = altGraph ? FollowingText::replacesIfOther : text;
        if (auto code = altCodeOf(key)) return {keys::extendedKey(*code), following};
        return {std::nullopt, following};
    }
    if (control) {
        if (auto code = controlCodeOf(key)) return {keys::ordinaryKey(*code), text};
        return {std::nullopt, text};
    }
    // A character key: its character arrives as text input.
    return {std::nullopt, text};
}

bool textLacksCharacter(std::string_view utf8) {
    const auto codes = codesOfTypedText(utf8);
    return std::any_of(codes.begin(), codes.end(), [](const auto& code) { return !code; });
}

std::vector<KeyPress> pressesOfAltGraphText(const KeyPress& press, SDL_Keycode key,
                                            std::string_view utf8) {
    // The bound on the keycode is checked before std::tolower sees it, as that function is defined
    // only for unsigned char values and EOF. Ignoring case makes 'Q' from AltGr+Shift+Q count as
    // the key's own character, while '@' from AltGr+Q does not.
    const bool ownCharacter =
        utf8.size() == 1 && key < 128 &&
        std::tolower(static_cast<unsigned char>(utf8[0])) == std::tolower(static_cast<int>(key));
    // Without text the key-down's press stands alone, even when its code is empty.
    if (utf8.empty()) return {press};
    // A key without an Alt code of its own (the space bar, punctuation) types its character. SDL
    // reads the keyboard afresh when the window gains focus, so a blank typed just before AltGr
    // went down can arrive with AltGr held.
    if (ownCharacter && !press.code.empty()) return {press};
    return pressesOfTypedText(utf8);
}

}  // namespace quillfern
