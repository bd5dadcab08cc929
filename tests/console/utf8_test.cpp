/*
 * Runs the UTF-8 decoder over a table of byte strings and compares the status, character and
 * length it returns for each. Rows are independent: each makes one decode call from the start of
 * its own string, and no state passes between them.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quillfern {
namespace {

struct DecodeCase {
    const char* name;
    // A literal converted to std::string ends at its first NUL, so the NUL row builds its byte by
    // count. A hex escape takes in every hex digit after it, so text following one must start with
    // another character, such as x.
    std::string bytes;
    Utf8Status status;
    // Zero in unfinished and refused rows, but also for a real NUL; only the status tells them
    // apart.
    char32_t character;
    // E2 82 followed by x gives 2, as 82 may follow E2; E0 80 80 gives 1, as E0 needs A0 to BF
    // next.
    std::size_t length;
};

TEST(Utf8, DecodesOneCharacterAtTheStart) {
    const DecodeCase cases[] = {
        // Each length at its smallest and largest value.
        {"ASCII", "A!", Utf8Status::character, U'A', 1},
        {"NUL itself", std::string(1, '\0'), Utf8Status::character, 0, 1},
        {"two bytes, smallest", "\xC2\x80", Utf8Status::character, 0x80, 2},
        {"two bytes, largest", "\xDF\xBF", Utf8Status::character, 0x7FF, 2},
        {"three bytes, smallest", "\xE0\xA0\x80", Utf8Status::character, 0x800, 3},
        {"three bytes, last before the surrogates", "\xED\x9F\xBF", Utf8Status::character, 0xD7FF,
         3},
        {"three bytes, largest", "\xEF\xBF\xBF", Utf8Status::character, 0xFFFF, 3},
        {"four bytes, smallest", "\xF0\x90\x80\x80", Utf8Status::character, 0x10000, 4},
        {"four bytes, largest", "\xF4\x8F\xBF\xBF", Utf8Status::character, 0x10FFFF, 4},
        {"only the first character", "\xC3\xA9x", Utf8Status::character, 0xE9, 2},

        // Unfinished: what is there could still begin a character.
        {"nothing", "", Utf8Status::incomplete, 0, 0},
        {"a lead alone", "\xE2", Utf8Status::incomplete, 0, 1},
        {"two of three", "\xE2\x96", Utf8Status::incomplete, 0, 2},
        {"three of four", "\xF0\x9F\x98", Utf8Status::incomplete, 0, 3},

        // Refused: the bytes that could have begun a character, so decoding starts again after.
        {"a stray continuation", "\x80x", Utf8Status::invalid, 0, 1},
        {"an overlong space", "\xC0\xA0", Utf8Status::invalid, 0, 1},
        {"an overlong two-byte lead", "\xC1\xBF", Utf8Status::invalid, 0, 1},
        {"an overlong NUL in three", "\xE0\x80\x80", Utf8Status::invalid, 0, 1},
        {"an overlong in four", "\xF0\x8F\xBF\xBF", Utf8Status::invalid, 0, 1},
        {"a surrogate", "\xED\xA0\x80", Utf8Status::invalid, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Utf8Status::invalid, 0, 1},
        {"a lead that opens nothing", "\xF5\x80\x80\x80", Utf8Status::invalid, 0, 1},
        {"0xFF", "\xFF", Utf8Status::invalid, 0, 1},
        {"a lead broken by ASCII", "\xC3x", Utf8Status::invalid, 0, 1},
        {"two of three, then ASCII", "\xE2\x82x", Utf8Status::invalid, 0, 2},
        {"three of four, then a new lead", "\xF0\x9F\x98\xC3\xA9", Utf8Status::invalid, 0, 3},
    };
    for (const DecodeCase& testCase : cases) {
        const Utf8Step step = decodeUtf8(testCase.bytes);
        // EXPECT rather than ASSERT, so one wrong field hides neither the other fields nor later
        // rows.
        EXPECT_EQ(step.status, testCase.status) << testCase.name;
        EXPECT_EQ(step.character, testCase.character) << testCase.name;
        EXPECT_EQ(step.length, testCase.length) << testCase.name;
    }
}

}  // namespace
}  // namespace quillfern
