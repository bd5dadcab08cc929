// How a line printer reads the bytes it is sent, as the PDF printer draws them: each page's
// lines as they read (a cell's readable character, blanks between), pages parted by "\f".
#include "platform/os/printed_paper.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace quillfern {
namespace {

// A short page, so that running off its end takes a few lines.
constexpr int shortPage = 3;

std::string readingOf(const std::string& bytes, int linesPerPage = shortPage) {
    PrintedPaper paper(linesPerPage);
    for (const char byte : bytes) paper.feed(static_cast<unsigned char>(byte));
    std::string out;
    bool firstPage = true;
    for (const PrintedPaper::Page* page : paper.sheets()) {
        if (!firstPage) out += '\f';
        firstPage = false;
        for (std::size_t row = 0; row < page->lines.size(); ++row) {
            if (row > 0) out += '\n';
            for (const char32_t character : PrintedPaper::readableText(page->lines[row])) {
                appendUtf8(out, character);
            }
        }
    }
    return out;
}

TEST(PrintedPaper, ReadsTheBytesAsALinePrinterDoes) {
    struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } const cases[] = {
        // Lines and the carriage
        {"line ends", "ONE\r\nTWO\r\n", "ONE\nTWO"},
        {"a line feed alone keeps the column", "AB\nCD", "AB\n  CD"},
        {"a carriage return alone overprints", "ABCD\rXY", "XYCD"},
        {"blank lines between", "A\r\n\r\n\r\nB",
         "A\fB"},  // the fourth line is the next page's first
        {"blanks strike nothing", "A   B  ", "A   B"},
        {"a no-break blank is a blank",
         "A\xFF"
         "B",
         "A B"},
        {"tab stops every 8 columns", "A\tB\tC", "A       B       C"},
        {"a tab from a stop goes to the next", "ABCDEFGH\tI", "ABCDEFGH        I"},
        // The 80-column carriage: a full line is printed and the 81st character starts the next
        {"81 characters", std::string(80, 'X') + "Y", std::string(80, 'X') + "\nY"},
        {"a tab past the end", std::string(78, 'X') + "\tY", std::string(78, 'X') + "\nY"},
        // Backspace and overstrike
        {"struck twice reads once", "BOLD\b\b\b\bBOLD", "BOLD"},
        {"underline before", "___\b\b\bund", "und"},
        {"underline after", "und\b\b\b___", "und"},
        {"only underlines", "_\b_", "_"},
        {"the later character reads", "X\b/", "/"},
        {"backspace at column 0 stays", "\b\bA", "A"},
        // Pages
        {"form feed starts a page at its top left", "ONE\fTWO", "ONE\fTWO"},
        {"form feed after a line feed", "A\r\n\fB", "A\fB"},
        {"a form feed at the end ejects the page, no more", "A\r\n\f", "A"},
        {"form feeds make blank pages", "A\f\f\fB", "A\f\f\fB"},
        {"running off the page", "1\r\n2\r\n3\r\n4\r\n5", "1\n2\n3\f4\n5"},
        {"the page left just after the last line", "1\r\n2\r\n3\r\n", "1\n2\n3"},
        {"nothing printed is one blank page", "", ""},
        {"only line ends is one blank page", "\r\n\r\n", ""},
        // Code page 437
        {"box drawing", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n\xC8\xCD\xBC", "╔═╗\n║ ║\n╚═╝"},
        {"accents and signs", "\x82\x85\x81 \x9C \xE1 \xF1\xF8", "éàü £ ß ±°"},
        {"the house", "\x7F", "⌂"},
        // Other control codes are printer commands that print nothing
        {"other control codes",
         std::string("A\x01\x07\x1B"
                     "B\x00"
                     "C",
                     7),
         "ABC"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(readingOf(row.bytes), row.expected) << row.name;
    }
}

TEST(PrintedPaper, AFullLineAtTheFootOfThePageWrapsOntoTheNext) {
    EXPECT_EQ(readingOf("1\r\n" + std::string(81, 'X'), 2), "1\n" + std::string(80, 'X') + "\fX");
}

}  // namespace
}  // namespace quillfern
