// The browser's KeyboardEvents as the key queue sees them, event by event as Chromium reports
// them on a US layout (code, key, modifiers).
#include "platform/browser/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/typed_text.h"

namespace quillfern {
namespace {

std::string ext(unsigned char scanCode) {
    return keys::extended(scanCode);
}

enum Modifier { none = 0, shift = 1, control = 2, alt = 4, altGraph = 8, meta = 16 };

BrowserKeyEvent eventOf(const char* code, const char* key, char32_t character, int modifiers) {
    return BrowserKeyEvent{code,
                           key,
                           character,
                           (modifiers & shift) != 0,
                           (modifiers & control) != 0,
                           (modifiers & alt) != 0,
                           (modifiers & altGraph) != 0,
                           (modifiers & meta) != 0};
}

struct KeyCase {
    const char* code;
    const char* key;
    char32_t character;  // what the page passes: the key's one character, else 0
    int modifiers;
    std::string expected;  // the queue code, or "<break>"
    bool taken;            // whether the browser's own meaning of the key is stopped
};

void expectKeys(const std::vector<KeyCase>& cases) {
    for (const KeyCase& testCase : cases) {
        const KeyPress press = pressOfKeyboardEvent(
            eventOf(testCase.code, testCase.key, testCase.character, testCase.modifiers));
        const std::string outcome = press.breakRequest ? "<break>" : press.code;
        EXPECT_EQ(outcome, testCase.expected)
            << testCase.code << " / " << testCase.key << " with " << testCase.modifiers;
        EXPECT_EQ(programTakes(press), testCase.taken)
            << testCase.code << " / " << testCase.key << " with " << testCase.modifiers;
    }
}

TEST(BrowserKeys, ModifierAndLockKeysAloneGiveAnEmptyCode) {
    expectKeys({
        {"ShiftLeft", "Shift", 0, shift, "", false},
        {"ShiftRight", "Shift", 0, shift, "", false},
        {"ControlLeft", "Control", 0, control, "", false},
        {"AltLeft", "Alt", 0, alt, "", false},
        {"AltRight", "AltGraph", 0, altGraph, "", false},
        {"MetaLeft", "Meta", 0, none, "", false},
        {"CapsLock", "CapsLock", 0, none, "", false},
        {"NumLock", "NumLock", 0, none, "", false},
        {"ScrollLock", "ScrollLock", 0, none, "", false},
    });
}

TEST(BrowserKeys, CtrlBreakIsABreakAndPauseAloneHasNoCode) {
    expectKeys({
        {"Pause", "Pause", 0, control, "<break>", true},
        {"Pause", "Cancel", 0, control, "<break>", true},
        {"ScrollLock", "ScrollLock", 0, control, "<break>", true},
        {"Pause", "Pause", 0, none, "", false},
    });
}

TEST(BrowserKeys, CharactersComeFromTheKeyInCodePage437) {
    expectKeys({
        {"KeyA", "a", U'a', none, "a", true},
        {"KeyA", "A", U'A', shift, "A", true},
        {"Digit1", "!", U'!', shift, "!", true},
        {"Space", " ", U' ', none, " ", true},
        {"Numpad5", "5", U'5', none, "5", true},
        {"KeyE", "é", U'é', none, "\x82", true},
        {"Digit3", "£", U'£', shift, "\x9C", true},
        // A character code page 437 lacks still ends a wait, with no code.
        {"KeyE", "€", U'€', none, "", false},
        // AltGr makes characters: they are typed as they are, also where it reports Ctrl+Alt.
        {"KeyQ", "@", U'@', altGraph, "@", true},
        {"KeyQ", "@", U'@', control | alt | altGraph, "@", true},
        {"Unidentified", "Dead", 0, none, "", false},
    });
}

TEST(BrowserKeys, NamedKeysHaveTheirPcCodes) {
    expectKeys({
        {"Enter", "Enter", 0, none, "\r", true},
        {"NumpadEnter", "Enter", 0, none, "\r", true},
        {"Enter", "Enter", 0, control, "\n", true},
        {"Backspace", "Backspace", 0, none, "\b", true},
        {"Backspace", "Backspace", 0, control, "\x7F", true},
        {"Escape", "Escape", 0, none, "\x1B", true},
        {"Tab", "Tab", 0, none, "\t", true},
        {"Tab", "Tab", 0, shift, ext(keys::shiftTab), true},
    });
}

TEST(BrowserKeys, EditingKeysFromTheGreyBlockAndTheKeypad) {
    expectKeys({
        {"ArrowUp", "ArrowUp", 0, none, ext(keys::up), true},
        {"ArrowDown", "ArrowDown", 0, none, ext(keys::down), true},
        {"ArrowLeft", "ArrowLeft", 0, none, ext(keys::left), true},
        {"ArrowLeft", "ArrowLeft", 0, control, ext(keys::ctrlLeft), true},
        {"ArrowRight", "ArrowRight", 0, control, ext(keys::ctrlRight), true},
        {"Home", "Home", 0, control, ext(keys::ctrlHome), true},
        {"End", "End", 0, none, ext(keys::end), true},
        {"PageUp", "PageUp", 0, control, ext(keys::ctrlPageUp), true},
        {"PageDown", "PageDown", 0, none, ext(keys::pageDown), true},
        {"Insert", "Insert", 0, none, ext(keys::insert), true},
        {"Delete", "Delete", 0, none, ext(keys::del), true},
        // With Num Lock off the keypad's keys are named by what they do.
        {"Numpad4", "ArrowLeft", 0, none, ext(keys::left), true},
        {"Numpad7", "Home", 0, control, ext(keys::ctrlHome), true},
        {"NumpadDecimal", "Delete", 0, none, ext(keys::del), true},
        // Combinations without a code of their own arrive as the plain key.
        {"ArrowUp", "ArrowUp", 0, control, ext(keys::up), true},
        {"ArrowLeft", "ArrowLeft", 0, shift, ext(keys::left), true},
    });
}

TEST(BrowserKeys, FunctionKeysWithTheirModifiers) {
    expectKeys({
        {"F1", "F1", 0, none, ext(keys::f1), true},
        {"F10", "F10", 0, none, ext(keys::f10), true},
        {"F5", "F5", 0, shift, ext(keys::shiftF1 + 4), true},
        {"F3", "F3", 0, control, ext(keys::ctrlF1 + 2), true},
        {"F2", "F2", 0, alt | control, ext(keys::altF1 + 1), true},
        {"F11", "F11", 0, none, ext(keys::f11), true},
        {"F12", "F12", 0, shift, ext(keys::shiftF12), true},
        {"F12", "F12", 0, control, ext(keys::ctrlF12), true},
        // Keys beyond the PC's twelve end a wait with no code.
        {"F13", "F13", 0, none, "", false},
    });
}

TEST(BrowserKeys, CtrlWithALetterOrSignGivesItsControlCode) {
    expectKeys({
        {"KeyA", "a", U'a', control, "\x01", true},
        {"KeyC", "c", U'c', control, "\x03", true},
        {"KeyZ", "Z", U'Z', control | shift, "\x1A", true},
        {"BracketLeft", "[", U'[', control, "\x1B", true},
        {"Backslash", "\\", U'\\', control, "\x1C", true},
        {"BracketRight", "]", U']', control, "\x1D", true},
        {"Digit6", "6", U'6', control, "\x1E", true},
        {"Minus", "-", U'-', control, "\x1F", true},
        // The layout's letter counts; where the layout has none, the key's place does.
        {"KeyQ", "a", U'a', control, "\x01", true},
        {"KeyA", "ф", U'ф', control, "\x01", true},
        {"Digit1", "1", U'1', control, "", false},
    });
}

TEST(BrowserKeys, AltWithALetterOrDigitGivesItsScanCode) {
    expectKeys({
        {"KeyQ", "q", U'q', alt, ext(keys::altQ), true},
        {"KeyM", "M", U'M', alt | shift, ext(keys::altM), true},
        {"Digit1", "1", U'1', alt, ext(keys::alt1), true},
        {"Digit0", "0", U'0', alt, ext(keys::alt0), true},
        // A Mac's Option key makes a character of its own; the key's place gives the letter.
        {"KeyA", "å", U'å', alt, ext(keys::altA), true},
        {"Comma", ",", U',', alt, "", false},
    });
}

struct KeepCase {
    const char* code;
    const char* key;
    char32_t character;
    int modifiers;
    bool browserKeeps;  // neither stopped nor handed to the program
};

TEST(BrowserKeys, TheBrowserKeepsZoomAndEveryMetaCombination) {
    const std::vector<KeepCase> cases = {
        // Zoom out, in and back, on the main keys and on the keypad.
        {"Minus", "-", U'-', control, true},
        {"Equal", "=", U'=', control, true},
        {"Equal", "+", U'+', control | shift, true},
        {"Digit0", "0", U'0', control, true},
        {"NumpadSubtract", "-", U'-', control, true},
        {"NumpadAdd", "+", U'+', control, true},
        {"Numpad0", "0", U'0', control, true},
        // A layout with "+" on a key of its own (German), and one whose 0 key means "à".
        {"BracketRight", "+", U'+', control, true},
        {"Digit0", "à", U'à', control, true},
        // Meta (Cmd) with a letter, a named key, a function key, or another modifier.
        {"KeyR", "r", U'r', meta, true},
        {"KeyC", "c", U'c', meta, true},
        {"KeyV", "v", U'v', meta | shift, true},
        {"ArrowLeft", "ArrowLeft", 0, meta, true},
        {"Enter", "Enter", 0, meta, true},
        {"F5", "F5", 0, meta, true},
        {"ShiftLeft", "Shift", 0, meta | shift, true},
        // Meta alone is a modifier like Shift, and ends a wait for a key.
        {"MetaLeft", "Meta", 0, meta, false},
        {"MetaRight", "Meta", 0, meta, false},
        // The program's own keys with Ctrl, Alt and AltGr.
        {"KeyC", "c", U'c', control, false},
        {"Minus", "-", U'-', none, false},
        {"Digit0", "0", U'0', none, false},
        {"Digit0", "0", U'0', alt, false},
        {"Minus", "-", U'-', control | alt | altGraph, false},
        {"KeyA", "a", U'a', none, false},
    };
    for (const KeepCase& testCase : cases) {
        EXPECT_EQ(browserKeeps(
                      eventOf(testCase.code, testCase.key, testCase.character, testCase.modifiers)),
                  testCase.browserKeeps)
            << testCase.code << " / " << testCase.key << " with " << testCase.modifiers;
    }
}

TEST(BrowserKeys, TypedTextBecomesOnePressACharacter) {
    struct TextCase {
        std::string_view utf8;
        std::vector<std::string> codes;
    };
    const std::vector<TextCase> cases = {
        {"", {}},
        {"RENT 950", {"R", "E", "N", "T", " ", "9", "5", "0"}},
        // Code page 437 letters and signs, as a phone keyboard or an input method sends them.
        {"café £", {"c", "a", "f", "\x82", " ", "\x9C"}},
        // Characters code page 437 lacks, and control characters, give nothing.
        {"a€b", {"a", "b"}},
        {"1\t2\n", {"1", "2"}},
        // Refused bytes give nothing and what follows them is typed; a cut-off character at
        // the end is dropped.
        {"\xC0\xA0x", {"x"}},
        {"y\xE2\x82", {"y"}},
    };
    for (const TextCase& testCase : cases) {
        std::vector<std::string> codes;
        for (const KeyPress& press : pressesOfTypedText(testCase.utf8)) {
            EXPECT_FALSE(press.breakRequest);
            codes.push_back(press.code);
        }
        EXPECT_EQ(codes, testCase.codes) << testCase.utf8;
    }
}

}  // namespace
}  // namespace quillfern
