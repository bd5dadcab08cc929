// The one filter for text written outside the screen: every control character shown, in each
// encoding a terminal may read, and nothing else changed.
#include "platform/os/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/environment_setting.h"

namespace quillfern {
namespace {

TEST(VisibleText, ControlCharactersAreShown) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string expected;
    };
    const Case cases[] = {
        // ASCII that is no control passes as it is, a backslash too.
        {"plain text", "/home/ann/budget", TextEncoding::utf8, "/home/ann/budget"},
        {"a backslash", "C:\\BUDGET", TextEncoding::utf8, "C:\\BUDGET"},
        // C0 and DEL, in every encoding.
        {"an OSC that sets the title", "a\x1B]0;owned\x07z", TextEncoding::utf8,
         "a\\x1B]0;owned\\x07z"},
        {"a CSI that clears the screen", "\x1B[2J", TextEncoding::ascii, "\\x1B[2J"},
        {"a line end inside a note", "one\r\ntwo", TextEncoding::eightBit, "one\\x0D\\x0Atwo"},
        {"NUL, tab and DEL", std::string("\0\t\x7F", 3), TextEncoding::utf8, "\\x00\\x09\\x7F"},
        // UTF-8: characters pass, the C1 controls written in UTF-8 are shown as the characters
        // they are, and bytes that begin no character as the bytes they are.
        {"accents and box drawing", "M\xC3\xBCller \xE2\x94\x80", TextEncoding::utf8,
         "M\xC3\xBCller \xE2\x94\x80"},
        {"CSI and DCS in UTF-8",
         "\xC2\x9B"
         "2J\xC2\x90",
         TextEncoding::utf8, "\\u009B2J\\u0090"},
        {"a character next to a C1 byte", "\xC3\x9B", TextEncoding::utf8, "\xC3\x9B"},
        {"lone 8-bit CSI and DCS",
         "\x9B"
         "2J\x90",
         TextEncoding::utf8, "\\x9B2J\\x90"},
        {"a byte that begins no character",
         "\xFF"
         "A",
         TextEncoding::utf8, "\\xFFA"},
        {"an overlong ESC", "\xC0\x9B", TextEncoding::utf8, "\\xC0\\x9B"},
        {"a character cut off at the end", "A\xE2\x94", TextEncoding::utf8, "A\\xE2\\x94"},
        // An 8-bit set: 0x80-0x9F are its C1 controls, the rest its characters.
        {"Latin-1 text", "M\xFCller", TextEncoding::eightBit, "M\xFCller"},
        {"8-bit CSI",
         "\x9B"
         "2J",
         TextEncoding::eightBit, "\\x9B2J"},
        {"UTF-8 read as 8-bit", "\xC3\x9B", TextEncoding::eightBit, "\xC3\\x9B"},
        // ASCII: no byte beyond it is a character.
        {"UTF-8 read as ASCII", "M\xC3\xBCller", TextEncoding::ascii, "M\\xC3\\xBCller"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(visibleText(testCase.bytes, testCase.encoding), testCase.expected)
            << testCase.name;
    }
}

TEST(VisibleText, LineEndsKeptForConsoleOutput) {
    EXPECT_EQ(visibleText("one\r\ntwo\x1B", TextEncoding::utf8, LineEnds::kept), "one\r\ntwo\\x1B");
}

// Console text is code page 437: its codes from 0x80 up are glyphs, written in UTF-8 for a
// terminal that reads it and shown as codes for one that cannot.
TEST(VisibleText, ConsoleTextOfCodePage437) {
    struct Case {
        const char* name;
        std::string codePage437;
        TextEncoding encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"a report with its line ends", "\r\nDisk full\r\n", TextEncoding::ascii,
         "\r\nDisk full\r\n"},
        {"an interpreter's escape sequence", "\x1B]0;owned\x07", TextEncoding::utf8,
         "\\x1B]0;owned\\x07"},
        {"the cent sign, 0x9B", "\x9B", TextEncoding::utf8, "\xC2\xA2"},
        {"a box corner", "\xDA", TextEncoding::utf8, "\xE2\x94\x8C"},
        {"the cent sign on an 8-bit terminal", "\x9B", TextEncoding::eightBit, "\\x9B"},
        {"an accent in ASCII", "\x82t\x82", TextEncoding::ascii, "\\x82t\\x82"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(visibleConsoleText(testCase.codePage437, testCase.encoding), testCase.expected)
            << testCase.name;
    }
}

TEST(VisibleText, EncodingOfTheLocale) {
    struct Case {
        const char* locale;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"C.UTF-8", TextEncoding::utf8},
        {"C", TextEncoding::ascii},
        {"no_such_locale", TextEncoding::ascii},
    };
    for (const Case& testCase : cases) {
        const testing::EnvironmentSetting locale("LC_ALL", testCase.locale);
        EXPECT_EQ(environmentEncoding(), testCase.expected) << testCase.locale;
    }
}

}  // namespace
}  // namespace quillfern
