/*
 * Checks which bytes a terminal is sent for a character and whether they select a shape from its
 * line-drawing set, which is the flag in each TerminalGlyph. Two small encoders play the locale's
 * character set, and their nullopt is what sends the lookup on to the line-drawing set and then to
 * plain ASCII. One test pins chosen characters, and the last sweeps all 256 codes of the code
 * page.
 */
#include "platform/terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "console/cp437.h"

namespace quillfern {
namespace {

// The line-drawing sets of three terminals, as their terminfo entries give them.
constexpr std::string_view vt100Set = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The set is read in pairs: the VT100 code of a shape, then the byte that draws it on this
// terminal. The pair 00, the full block, is here but not in vt100Set, and the two full block cases
// rest on that difference.
constexpr std::string_view tmuxSet =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// Latin-1 bytes equal the first 256 code points, so a cast encodes them: U+00E9 becomes the byte
// E9, while U+2554 is refused.
std::optional<std::string> latin1(char32_t character) {
    if (character >= 0x100) return std::nullopt;
    return std::string(1, static_cast<char>(character));
}

// U+00B0 is refused here though latin1 takes it, so the degree sign becomes "f" from the
// line-drawing set.
std::optional<std::string> ascii(char32_t character) {
    if (character >= 0x80) return std::nullopt;
    return std::string(1, static_cast<char>(character));
}

// The double corner keeps the flag false, since UTF-8 can carry it without the line-drawing set.
TEST(TerminalGlyphs, Utf8SendsEveryCharacterAsItIs) {
    const TerminalGlyphs glyphs = TerminalGlyphs::utf8();
    EXPECT_EQ(glyphs.of(U'A'), (TerminalGlyph{"A", false}));
    EXPECT_EQ(glyphs.of(U'\u00E9'), (TerminalGlyph{"\xC3\xA9", false}));
    EXPECT_EQ(glyphs.of(U'\u2554'), (TerminalGlyph{"\xE2\x95\x94", false}));
}

struct EncodedCase {
    const char* what;
    CharacterEncoder encode;
    // Empty for a terminal that has no line-drawing set.
    std::string_view lineDrawingSet;
    char32_t character;
    TerminalGlyph expected;
};

TEST(TerminalGlyphs, OtherCharacterSetsUseTheirOwnThenLineDrawingThenAscii) {
    const EncodedCase cases[] = {
        // What the character set has, it sends in its own encoding.
        {"e acute in Latin-1", latin1, vt100Set, U'\u00E9', {"\xE9", false}},
        {"degree sign in Latin-1", latin1, vt100Set, U'\u00B0', {"\xB0", false}},
        {"ASCII letter", ascii, vt100Set, U'q', {"q", false}},
        // Lines and blocks through the line-drawing set, doubles as singles.
        {"double corner", latin1, vt100Set, U'\u2554', {"l", true}},
        {"double line", ascii, vt100Set, U'\u2550', {"q", true}},
        {"single tee", ascii, vt100Set, U'\u252C', {"w", true}},
        {"half line of a frame's end", ascii, vt100Set, U'\u2576', {"q", true}},
        {"medium shade", ascii, vt100Set, U'\u2592', {"a", true}},
        {"full block where the set has one", ascii, tmuxSet, U'\u2588', {"0", true}},
        {"degree sign in ASCII", ascii, vt100Set, U'\u00B0', {"f", true}},
        // Else the nearest ASCII character.
        {"full block where the set has none", ascii, vt100Set, U'\u2588', {"#", false}},
        {"e acute in ASCII", ascii, vt100Set, U'\u00E9', {"e", false}},
        {"double corner with no set", ascii, "", U'\u2554', {"+", false}},
        {"double line with no set", ascii, "", U'\u2550', {"=", false}},
        {"smiling face", ascii, vt100Set, U'\u263A', {"o", false}},
        {"up arrow", ascii, "", U'\u2191', {"^", false}},
    };
    for (const EncodedCase& entry : cases) {
        const TerminalGlyphs glyphs = TerminalGlyphs::encoded(entry.encode, entry.lineDrawingSet);
        EXPECT_EQ(glyphs.of(entry.character), entry.expected) << entry.what;
    }
}

// A 7-bit terminal never gets a byte with the high bit set, nor a control code, for any code.
TEST(TerminalGlyphs, AsciiTerminalGetsOnlyPrintableSevenBitBytes) {
    // The empty set closes the line-drawing route, so box characters must reach their ASCII
    // substitutes.
    for (const std::string_view set : {vt100Set, std::string_view()}) {
        const TerminalGlyphs glyphs = TerminalGlyphs::encoded(ascii, set);
        for (int code = 0; code < 256; ++code) {
            const TerminalGlyph& glyph =
                glyphs.of(cp437ToUnicode(static_cast<unsigned char>(code)));
            // An assertion that stops the test, because the next line indexes the first byte.
            ASSERT_EQ(glyph.bytes.size(), 1u) << code;
            // Where char is signed, a byte such as E9 would otherwise compare as negative.
            const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "code " << code << " sends " << +byte;
        }
    }
}

}  // namespace
}  // namespace quillfern
