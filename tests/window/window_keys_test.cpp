/*
 * Feeds SDL key-downs and text input to the window's key translation and checks which key codes
 * come out. A key-down has three answers: a press or none, what becomes of the text that follows
 * it, and a command for the window itself. expectKeys looks at the press alone, and the tests for
 * text, right Alt and full screen check the rest. For right Alt the order matters: pressOfKeyDown
 * gives a press that pressesOfAltGraphText then keeps or replaces once the text is known.
 */
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/typed_text.h"

namespace quillfern {
namespace {

std::string ext(unsigned char scanCode) {
    return keys::extended(scanCode);
}

// What a key-down gives, as one text: the queue code, "<none>", or "<break>".
std::string outcomeText(const KeyDownOutcome& outcome) {
    if (!outcome.press) return "<none>";
    if (outcome.press->breakRequest) return "<break>";
    return outcome.press->code;
}

struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    std::string expected;
};

// Compares the press only; a wrong text rule or window command does not fail here.
void expectKeys(const std::vector<KeyCase>& cases) {
    for (const KeyCase& testCase : cases) {
        EXPECT_EQ(outcomeText(pressOfKeyDown(testCase.key, testCase.scancode, testCase.modifiers)),
                  testCase.expected)
            << "key " << testCase.key << " with modifiers " << testCase.modifiers;
    }
}

constexpr Uint16 none = KMOD_NONE;
constexpr Uint16 numLock = KMOD_NUM;

// The lock keys count as modifiers here too, and the expected "" says that a press is there, with
// no code.
TEST(WindowKeys, ModifiersAloneGiveAnEmptyCode) {
    expectKeys({
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, ""},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, ""},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, ""},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, ""},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, none, ""},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, none, ""},
    });
}

// A key-down that also gave the letter would enter it twice, once here and once from text input.
// The keypad's 5 belongs here only with Num Lock on.
TEST(WindowKeys, CharacterKeysLeaveTheirCharacterToTextInput) {
    expectKeys({
        {SDLK_a, SDL_SCANCODE_A, none, "<none>"},
        {SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "<none>"},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, none, "<none>"},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, numLock, "<none>"},
    });
    EXPECT_EQ(pressOfKeyDown(SDLK_a, SDL_SCANCODE_A, none).text, FollowingText::keep);
    // With left Alt or Ctrl the key-down has settled what the key means, so a letter that still
    // arrives as text must be dropped.
    EXPECT_EQ(pressOfKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LALT).text, FollowingText::drop);
    EXPECT_EQ(pressOfKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL).text, FollowingText::drop);
}

TEST(WindowKeys, NamedOrdinaryKeys) {
    expectKeys({
        {SDLK_RETURN, SDL_SCANCODE_RETURN, none, "\r"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, none, "\r"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, "\n"},  // Ctrl+Enter is a line feed
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none, "\b"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, "\x7f"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none, "\x1b"},
        {SDLK_TAB, SDL_SCANCODE_TAB, none, "\t"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, ext(keys::shiftTab)},
    });
}

// The code is the low five bits of the character: C is 0x43 and gives 3, Z is 0x5A and gives 0x1A,
// and the left bracket is 0x5B and gives 0x1B, the same code as Escape. The 6 and minus keys stand
// for ^ and _, 0x5E and 0x5F; minus needs no Shift for it. The 2 key would be @, 0x40, which
// leaves 0.
TEST(WindowKeys, ControlCombinations) {
    expectKeys({
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, "\x01"},
        {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, "\x03"},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, "\x1a"},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, "\x1c"},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, "\x1d"},
        {SDLK_6, SDL_SCANCODE_6, KMOD_LCTRL | KMOD_LSHIFT, "\x1e"},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, "\x1f"},
        {SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL, "<none>"},  // code 0 is not a key here
    });
}

// Either Ctrl will do, and Pause alone gives no press at all, not even one with an empty code.
TEST(WindowKeys, BreakIsCtrlWithPause) {
    expectKeys({
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, "<break>"},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, "<break>"},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, none, "<none>"},
    });
}

// Shift leaves an arrow's code as it is, while Ctrl gives the arrows, Home, End and the page keys
// codes of their own.
TEST(WindowKeys, ExtendedKeys) {
    expectKeys({
        {SDLK_UP, SDL_SCANCODE_UP, none, ext(keys::up)},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, none, ext(keys::down)},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, none, ext(keys::left)},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT, ext(keys::right)},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, ext(keys::ctrlLeft)},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL, ext(keys::ctrlRight)},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL, ext(keys::ctrlHome)},
        {SDLK_END, SDL_SCANCODE_END, KMOD_LCTRL, ext(keys::ctrlEnd)},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_LCTRL, ext(keys::ctrlPageUp)},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, ext(keys::ctrlPageDown)},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, none, ext(keys::insert)},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, none, ext(keys::del)},
        // The keypad is the editing block with Num Lock off.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, none, ext(keys::up)},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, none, ext(keys::home)},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none, ext(keys::del)},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_LCTRL, ext(keys::ctrlLeft)},
    });
}

// F1 to F10 lie in a row within each shift, so a key's code is the first one plus its distance.
// The rows touch: Ctrl+F10 is 94 + 9 = 103 and Alt+F1 is 104, so adding 10 to reach F11 would land
// on another key. F11 and F12 therefore have names of their own.
TEST(WindowKeys, FunctionKeysAndTheirShifts) {
    expectKeys({
        {SDLK_F1, SDL_SCANCODE_F1, none, ext(keys::f1)},
        {SDLK_F10, SDL_SCANCODE_F10, none, ext(keys::f10)},
        {SDLK_F11, SDL_SCANCODE_F11, none, ext(keys::f11)},
        {SDLK_F12, SDL_SCANCODE_F12, none, ext(keys::f12)},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, ext(keys::shiftF1)},
        {SDLK_F3, SDL_SCANCODE_F3, KMOD_LCTRL, ext(keys::ctrlF1 + 2)},  // 94 + 2 = 96
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, ext(keys::altF1 + 9)},  // 104 + 9 = 113
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_LSHIFT, ext(keys::shiftF12)},
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_LALT, ext(keys::altF11)},  // Alt wins
    });
}

// A key without an Alt code gives no press with left Alt, and its text is not used in its place.
TEST(WindowKeys, AltCombinations) {
    expectKeys({
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, ext(keys::altQ)},
        {SDLK_m, SDL_SCANCODE_M, KMOD_RALT, ext(keys::altM)},
        {SDLK_1, SDL_SCANCODE_1, KMOD_LALT, ext(keys::alt1)},
        {SDLK_0, SDL_SCANCODE_0, KMOD_LALT, ext(keys::alt0)},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT, "<none>"},
    });
}

// The right Alt is AltGr on many layouts: whatever text follows its key-down decides. The left
// Alt is always Alt.
TEST(WindowKeys, RightAltLetsTextInputDecide) {
    // Right Alt leaves the matter open even with Ctrl held, but left Alt settles it, also when
    // both Alts are down.
    EXPECT_EQ(pressOfKeyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT).text,
              FollowingText::replacesIfOther);
    EXPECT_EQ(pressOfKeyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_LCTRL).text,
              FollowingText::replacesIfOther);  // AltGr as some systems report it
    EXPECT_EQ(pressOfKeyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT).text, FollowingText::drop);
    EXPECT_EQ(pressOfKeyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT | KMOD_RALT).text,
              FollowingText::drop);

    const KeyPress altQ{ext(keys::altQ)};
    // The text is compared with the key's own character without regard to case: "q" and "Q" for
    // the Q key, like no text at all, leave Alt+Q standing. Other text replaces it, even when code
    // page 437 has no code for it; then nothing is queued, neither the character nor Alt+Q.
    struct {
        const char* name;
        std::string utf8;
        std::vector<std::string> expected;
    } cases[] = {
        {"AltGr+Q on a German keyboard", "@", {"@"}},
        {"a character code page 437 has", "\xc2\xb5", {"\xe6"}},  // micro sign, 230
        {"a character it lacks", "\xe2\x82\xac", {}},
        {"the key's own character: Alt+Q", "q", {ext(keys::altQ)}},
        {"in capitals too", "Q", {ext(keys::altQ)}},
        {"no text", "", {ext(keys::altQ)}},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> codes;
        for (const KeyPress& press : pressesOfAltGraphText(altQ, SDLK_q, testCase.utf8))
            codes.push_back(press.code);
        EXPECT_EQ(codes, testCase.expected) << testCase.name;
    }
}

// A key with no Alt code of its own comes with AltGr held when it was typed just before AltGr
// went down and the window gained focus in between: its character stands.
TEST(WindowKeys, RightAltWithAKeyWithoutAltCodeTypesItsCharacter) {
    // Unlike Alt+Q above, a space from the space key is taken as typed although it is the key's
    // own character, because there is no Alt code to prefer.
    struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        std::string utf8;
        std::vector<std::string> expected;
    } cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, " ", {" "}},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, ".", {"."}},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, "\xc2\xb7", {"\xfa"}},  // middle dot, 250
        {SDLK_SPACE, SDL_SCANCODE_SPACE, "", {""}},              // no text: a press ending a wait
    };
    for (const auto& testCase : cases) {
        const KeyDownOutcome outcome = pressOfKeyDown(testCase.key, testCase.scancode, KMOD_RALT);
        // The text step below makes sense only when the key-down left the choice open, so the test
        // stops here otherwise.
        ASSERT_EQ(outcome.text, FollowingText::replacesIfOther) << testCase.utf8;
        std::vector<std::string> codes;
        // Where the key-down gave no press, an empty one is passed on for the text to replace.
        for (const KeyPress& press :
             pressesOfAltGraphText(outcome.press.value_or(KeyPress{}), testCase.key, testCase.utf8))
            codes.push_back(press.code);
        EXPECT_EQ(codes, testCase.expected) << "text \"" << testCase.utf8 << "\"";
    }
}

// Alt+Enter is the window's own: it switches full screen and queues nothing. Ctrl+Enter and Enter
// stay the program's.
TEST(WindowKeys, AltEnterIsTheFullScreenSwitch) {
    // Either Alt and either Enter will do, and Shift or Num Lock changes nothing. Ctrl does: with
    // Ctrl and Alt both held Enter stays a line feed for the program, with no command. Command and
    // press are both checked, so a switch that also queued "\r" would fail.
    struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 modifiers;
        WindowCommand command;
        std::string press;
    } cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WindowCommand::toggleFullScreen, "<none>"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT, WindowCommand::toggleFullScreen, "<none>"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT | numLock, WindowCommand::toggleFullScreen,
         "<none>"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, WindowCommand::toggleFullScreen,
         "<none>"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, none, WindowCommand::none, "\r"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, WindowCommand::none, "\n"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT, WindowCommand::none, "\n"},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LALT, WindowCommand::none, ext(keys::altA)},
    };
    for (const auto& testCase : cases) {
        const KeyDownOutcome outcome =
            pressOfKeyDown(testCase.key, testCase.scancode, testCase.modifiers);
        EXPECT_EQ(outcome.command, testCase.command)
            << "key " << testCase.key << " with modifiers " << testCase.modifiers;
        EXPECT_EQ(outcomeText(outcome), testCase.press)
            << "key " << testCase.key << " with modifiers " << testCase.modifiers;
    }
}

// A character code page 437 lacks is refused with the bell, as a refused key is.
TEST(WindowKeys, TextWithACharacterCodePage437LacksRingsTheBell) {
    // One character without a code is enough, even beside others that have one, as in "a" with the
    // euro sign. Empty text lacks nothing.
    struct {
        std::string utf8;
        bool lacks;
    } cases[] = {
        {"a", false},
        {"\xc3\xa9", false},     // e acute
        {"\xe2\x82\xac", true},  // the euro sign
        {"\xe2\x9c\x93", true},  // a check mark
        {"a\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},  // outside the basic plane
        {"", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(textLacksCharacter(testCase.utf8), testCase.lacks) << testCase.utf8;
    }
}

TEST(WindowKeys, TextInputBecomesCodePage437) {
    // Each character becomes a press of its own, in order, and one without a code is left out. The
    // overlong forms would decode to real codes if only their bits were taken: C0 A0 to 0x20 and
    // E0 80 80 to 0. The x after them must still arrive, so a bad sequence may not swallow what
    // follows.
    struct {
        std::string utf8;
        std::vector<std::string> expected;
    } cases[] = {
        {"a", {"a"}},
        {"\xc3\xa9", {"\x82"}},  // e acute, 130
        {"ab", {"a", "b"}},
        {"\xe2\x82\xac", {}},  // the euro sign: no code
        {"\xc2\xbd"
         "x",
         {"\xab", "x"}},           // one half is 171
        {"\xc0\xa0x", {"x"}},      // an overlong space is no character
        {"\xe0\x80\x80x", {"x"}},  // nor is an overlong NUL
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> codes;
        for (const KeyPress& press : pressesOfTypedText(testCase.utf8)) codes.push_back(press.code);
        EXPECT_EQ(codes, testCase.expected) << testCase.utf8;
    }
}

}  // namespace
}  // namespace quillfern
