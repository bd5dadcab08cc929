#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace quillfern {
namespace {

using namespace std::chrono_literals;
using TimePoint = TerminalKeyDecoder::TimePoint;

TimePoint at(std::chrono::milliseconds offset) {
    return TimePoint{} + offset;
}

std::string ext(unsigned char scanCode) {
    return keys::extended(scanCode);
}

// The queue codes of the presses, for comparing in one go.
std::vector<std::string> codesOf(const std::vector<KeyPress>& presses) {
    std::vector<std::string> codes;
    for (const KeyPress& press : presses)
        codes.push_back(press.breakRequest ? "<break>" : press.code);
    return codes;
}

std::vector<std::string> decodeAll(std::string_view bytes) {
    TerminalKeyDecoder decoder;
    return codesOf(decoder.feed(bytes, at(0ms)));
}

// A key going down that puts nothing in the queue: it still ends a wait for a key.
const std::string noCode;

struct DecodeCase {
    std::string bytes;
    std::vector<std::string> expected;
};

void expectDecodes(const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& testCase : cases) {
        EXPECT_EQ(decodeAll(testCase.bytes), testCase.expected)
            << "bytes: " << testCase.bytes.substr(1);
    }
}

TEST(TerminalKeyDecoder, CharactersAndControlCodes) {
    expectDecodes({
        {"a", {"a"}},
        {"12", {"1", "2"}},
        {"\r", {"\r"}},  // Enter
        {"\n", {"\n"}},  // Ctrl+J
        {"\t", {"\t"}},
        {"\x7f", {"\b"}},                  // the Backspace key sends DEL
        {"\b", {"\b"}},                    // Ctrl+H
        {"\x03", {"\x03"}},                // Ctrl+C arrives as a key in raw mode
        {"\x15", {"\x15"}},                // Ctrl+U
        {"\x1c\x1d", {"\x1c", "\x1d"}},    // Ctrl+\ and Ctrl+]
        {std::string(1, '\0'), {noCode}},  // Ctrl+Space: code 0 queues nothing
    });
}

TEST(TerminalKeyDecoder, Utf8BecomesCodePage437) {
    expectDecodes({
        {"\xc3\xa9", {"\x82"}},                // e acute is code 130
        {"\xc2\xa3", {"\x9c"}},                // pound sign, 156
        {"\xe2\x95\x94", {"\xc9"}},            // double corner, 201
        {"\xe2\x82\xac", {noCode}},            // the euro sign has no code
        {"\xf0\x9f\x98\x80x", {noCode, "x"}},  // nor has an emoji; what follows still arrives
        {"\x80x", {"x"}},                      // a stray continuation byte is dropped
        {"\xc3x", {"x"}},                      // a broken character is dropped
        {"\xc0\xa0x", {"x"}},                  // an overlong space is no space
        {"\xe0\x80\x80x", {"x"}},              // nor is an overlong NUL a key of code 0
    });
}

TEST(TerminalKeyDecoder, CursorAndEditingKeys) {
    expectDecodes({
        {"\x1b[A", {ext(keys::up)}},
        {"\x1b[B", {ext(keys::down)}},
        {"\x1b[C", {ext(keys::right)}},
        {"\x1b[D", {ext(keys::left)}},
        {"\x1bOA", {ext(keys::up)}},  // application cursor mode
        {"\x1b[H", {ext(keys::home)}},
        {"\x1b[F", {ext(keys::end)}},
        {"\x1b[1~", {ext(keys::home)}},
        {"\x1b[4~", {ext(keys::end)}},
        {"\x1b[7~", {ext(keys::home)}},  // rxvt
        {"\x1b[8~", {ext(keys::end)}},
        {"\x1b[2~", {ext(keys::insert)}},
        {"\x1b[3~", {ext(keys::del)}},
        {"\x1b[5~", {ext(keys::pageUp)}},
        {"\x1b[6~", {ext(keys::pageDown)}},
        {"\x1b[Z", {ext(keys::shiftTab)}},
        {"\x1bOM", {"\r"}},  // keypad Enter
    });
}

TEST(TerminalKeyDecoder, ModifiedCursorKeys) {
    expectDecodes({
        // The parameter after ";" is 1 + shift(1) + alt(2) + ctrl(4).
        {"\x1b[1;5D", {ext(keys::ctrlLeft)}},
        {"\x1b[1;5C", {ext(keys::ctrlRight)}},
        {"\x1b[1;5H", {ext(keys::ctrlHome)}},
        {"\x1b[1;5F", {ext(keys::ctrlEnd)}},
        {"\x1b[5;5~", {ext(keys::ctrlPageUp)}},
        {"\x1b[6;5~", {ext(keys::ctrlPageDown)}},
        {"\x1b[1;6D", {ext(keys::ctrlLeft)}},  // Ctrl+Shift still moves by a word
        {"\x1bOd", {ext(keys::ctrlLeft)}},     // rxvt
        {"\x1bOc", {ext(keys::ctrlRight)}},
        {"\x1b[8^", {ext(keys::ctrlEnd)}},  // rxvt's Ctrl, Shift and Ctrl+Shift forms
        {"\x1b[7^", {ext(keys::ctrlHome)}},
        {"\x1b[5^", {ext(keys::ctrlPageUp)}},
        {"\x1b[6@", {ext(keys::ctrlPageDown)}},
        {"\x1b[3$x", {ext(keys::del), "x"}},  // the "$" ends it: the next key is a key
        {"\x1b[a", {ext(keys::up)}},
        {"\x1b[d", {ext(keys::left)}},
        {"\x1b[1;2A", {ext(keys::up)}},  // no code of its own: the plain key
        {"\x1b[3;5~", {ext(keys::del)}},
    });
}

TEST(TerminalKeyDecoder, FunctionKeys) {
    expectDecodes({
        {"\x1bOP", {ext(keys::f1)}},
        {"\x1bOS", {ext(keys::f4)}},
        {"\x1b[11~", {ext(keys::f1)}},
        {"\x1b[15~", {ext(keys::f5)}},
        {"\x1b[17~", {ext(keys::f6)}},  // 16 is skipped by the numbering
        {"\x1b[21~", {ext(keys::f10)}},
        {"\x1b[23~", {ext(keys::f11)}},
        {"\x1b[24~", {ext(keys::f12)}},
        {"\x1b[[A", {ext(keys::f1)}},  // the Linux console
        {"\x1b[[E", {ext(keys::f5)}},
        {"\x1b[1;2P", {ext(keys::shiftF1)}},
        {"\x1b[15;5~", {ext(keys::ctrlF1 + 4)}},  // Ctrl+F5 is 94 + 4 = 98
        {"\x1b[21;3~", {ext(keys::altF1 + 9)}},   // Alt+F10 is 104 + 9 = 113
        {"\x1b[24;2~", {ext(keys::shiftF12)}},
        {"\x1b[23;7~", {ext(keys::altF11)}},  // Ctrl+Alt: Alt wins
        {"\x1b[99~", {noCode}},  // an unknown key is a press without a code, taken whole
        {"\x1b[99~x", {noCode, "x"}},
    });
}

TEST(TerminalKeyDecoder, AltCombinations) {
    expectDecodes({
        {"\x1bx", {ext(keys::altX)}},
        {"\x1bQ", {ext(keys::altQ)}},
        {"\x1b"
         "1",
         {ext(keys::alt1)}},
        {"\x1b"
         "9",
         {ext(keys::alt1 + 8)}},
        {"\x1b"
         "0",
         {ext(keys::alt0)}},
        {"\x1b,", {"\x1b", ","}},  // no Alt code for it: Esc, then the key
        {"\x1b\x1b", {"\x1b"}},    // the second Esc waits for what follows
        {"\x1b\x1b[A", {"\x1b", ext(keys::up)}},
    });
}

TEST(TerminalKeyDecoder, BreakKey) {
    expectDecodes({
        {"\x1b[57362;5u", {"<break>"}},  // Ctrl+Pause in the kitty keyboard protocol
        {"\x1b[57362u", {noCode}},       // Pause alone has no code
    });
}

// A lone Esc waits for the escape timeout before it is a key: tested by passing times.
TEST(TerminalKeyDecoder, LoneEscapeAfterTheTimeout) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b", at(100ms)).empty());
    ASSERT_TRUE(decoder.deadline().has_value());
    EXPECT_EQ(*decoder.deadline(), at(100ms) + TerminalKeyDecoder::escapeTimeout);
    EXPECT_TRUE(decoder.expire(at(110ms)).empty());
    EXPECT_EQ(codesOf(decoder.expire(at(125ms))), std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(TerminalKeyDecoder, SequenceSplitAcrossReadsWithinTheTimeout) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b[", at(0ms)).empty());
    EXPECT_TRUE(decoder.feed("1;5", at(5ms)).empty());
    EXPECT_EQ(codesOf(decoder.feed("D", at(10ms))), std::vector<std::string>{ext(keys::ctrlLeft)});
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(TerminalKeyDecoder, KeyTypedAfterTheTimeoutFollowsTheEscape) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b", at(0ms)).empty());
    // The x came 200 ms later: Esc and x were two keys, not Alt+X.
    EXPECT_EQ(codesOf(decoder.feed("x", at(200ms))), (std::vector<std::string>{"\x1b", "x"}));
}

TEST(TerminalKeyDecoder, UnfinishedSequencesThatTimeOut) {
    struct {
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"\x1b[", {"\x1b", "["}},
        {"\x1bO", {ext(keys::altO)}},  // Alt+O starts like a keypad sequence
        {"\xe2\x95", {}},              // half a UTF-8 character is dropped
    };
    for (const auto& testCase : cases) {
        TerminalKeyDecoder decoder;
        EXPECT_TRUE(decoder.feed(testCase.bytes, at(0ms)).empty());
        EXPECT_EQ(codesOf(decoder.expire(at(1000ms))), testCase.expected);
        EXPECT_FALSE(decoder.deadline().has_value());
    }
}

}  // namespace
}  // namespace quillfern
