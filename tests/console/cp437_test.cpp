#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace quillfern {
namespace {

// A code page 437 text as the screen dumps and the terminal write it: glyph for glyph in UTF-8.
std::string utf8Of(std::string_view cp437) {
    std::string out;
    for (const char byte : cp437) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

// Glyphs at the edges of each block of the code page, as the screen font draws them.
TEST(Cp437, GlyphsOfEachBlock) {
    struct {
        unsigned char code;
        std::string expected;
    } cases[] = {
        // Control codes draw as pictures.
        {0, " "},
        {1, "\u263A"},
        {7, "\u2022"},
        {9, "\u25CB"},
        {10, "\u25D9"},
        {13, "\u266A"},
        {27, "\u2190"},
        {31, "\u25BC"},
        // ASCII stays ASCII.
        {32, " "},
        {'A', "A"},
        {'~', "~"},
        {127, "\u2302"},
        // Letters, signs, shades, frames, blocks, Greek.
        {128, "\u00C7"},
        {158, "\u20A7"},
        {175, "\u00BB"},
        {176, "\u2591"},
        {179, "\u2502"},
        {186, "\u2551"},
        {187, "\u2557"},
        {188, "\u255D"},
        {196, "\u2500"},
        {201, "\u2554"},
        {205, "\u2550"},
        {219, "\u2588"},
        {223, "\u2580"},
        {224, "\u03B1"},
        {225, "\u00DF"},
        {254, "\u25A0"},
        {255, "\u00A0"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(utf8Of(std::string(1, static_cast<char>(testCase.code))), testCase.expected)
            << "code " << int{testCase.code};
    }
}

TEST(Cp437, EveryCodeAboveZeroHasItsOwnGlyph) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        EXPECT_TRUE(seen.insert(cp437ToUnicode(static_cast<unsigned char>(code))).second) << code;
    }
}

TEST(Cp437, EveryGlyphMapsBackToItsCode) {
    for (int code = 1; code < 256; ++code) {
        const auto character = cp437ToUnicode(static_cast<unsigned char>(code));
        EXPECT_EQ(unicodeToCp437(character), code) << "code " << code;
    }
}

TEST(Cp437, UnicodeWithoutAGlyph) {
    struct {
        char32_t character;
        std::optional<unsigned char> expected;
    } cases[] = {
        {U'\t', 9},  // typed control characters stay themselves
        {U'\r', 13},
        {U'\u007F', 127},
        {U'\u20AC', std::nullopt},  // the euro sign is not in the code page
        {U'\u00C0', std::nullopt},
        {U'\U0001F600', std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(unicodeToCp437(testCase.character), testCase.expected)
            << "U+" << std::hex << static_cast<unsigned>(testCase.character);
    }
}

TEST(Cp437, TextConvertsGlyphForGlyph) {
    struct {
        std::string cp437;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"Rent", "Rent"},
        {"\x9C"
         "12",
         "\u00A312"},                        // pound sign, then digits
        {std::string("a\0b", 3), "a b"},     // code 0 shows as a blank
        {"\x01\r\n", "\u263A\u266A\u25D9"},  // control codes never reach a screen raw
        {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(utf8Of(testCase.cp437), testCase.expected);
    }
}

}  // namespace
}  // namespace quillfern
