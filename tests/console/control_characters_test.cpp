// The control codes of printed text: the bell, tab, new lines, home, clear and the four cursor
// moves that never leave rows 1-29 or scroll, and the codes drawn as glyphs.
#include <string>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

using ControlCharacters = ConsoleTest;

TEST_F(ControlCharacters, CursorEffects) {
    struct Case {
        const char* name;
        unsigned char code;
        int row, column;
        int endRow, endColumn;
    } cases[] = {
        // 9: spaces, at least one, up to a column one more than a multiple of 8.
        {"tab from column 1", 9, 3, 1, 3, 9},
        {"tab from column 8", 9, 3, 8, 3, 9},
        {"tab from column 9", 9, 3, 9, 3, 17},
        {"tab from column 80", 9, 3, 80, 3, 81},          // one space fills column 80
        {"tab from the pending column", 9, 3, 81, 4, 9},  // the first space wraps
        {"line feed", 10, 3, 5, 4, 1},
        {"carriage return", 13, 3, 5, 4, 1},
        {"home", 11, 7, 7, 1, 1},
        {"home from row 30", 11, 30, 7, 1, 1},
        // 28: right, passing from the row's end to the next row.
        {"right", 28, 3, 5, 3, 6},
        {"right at the row's end", 28, 3, 80, 4, 1},
        {"right from the pending column", 28, 3, 81, 4, 1},
        {"right at the viewport's end", 28, 29, 80, 29, 80},
        {"right on row 30", 28, 30, 5, 30, 6},
        // 29: left, passing from the row's start to the previous row.
        {"left", 29, 3, 5, 3, 4},
        {"left at the row's start", 29, 3, 1, 2, 80},
        {"left at the top left", 29, 1, 1, 1, 1},
        {"left from the pending column", 29, 3, 81, 3, 80},
        // 30 and 31: up and down within rows 1-29.
        {"up", 30, 3, 5, 2, 5},
        {"up on row 1", 30, 1, 5, 1, 5},
        {"up from row 30", 30, 30, 5, 29, 5},
        {"down", 31, 3, 5, 4, 5},
        {"down on row 29", 31, 29, 5, 29, 5},
        {"down on row 30", 31, 30, 5, 30, 5},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        console().clearScreen();
        labelRows(console(), 1, 29);
        console().placeCursor(item.row, item.column);
        console().writeCharacter(item.code);
        EXPECT_EQ(console().cursorRow(), item.endRow);
        EXPECT_EQ(console().cursorColumn(), item.endColumn);
        EXPECT_EQ(screenRows(console(), 1, 1), "row 1") << "nothing scrolled";
        EXPECT_EQ(host().bells(), 0);
    }
}

TEST_F(ControlCharacters, TabWritesSpacesThatErase) {
    console().printText(std::string(20, 'x'), PrintEnd::stay);
    console().locate(1, 3);
    console().printText("\t|", PrintEnd::stay);
    EXPECT_EQ(screenRows(console(), 1, 1), "xx      |" + std::string(11, 'x'));
}

TEST_F(ControlCharacters, BellSoundsAndDrawsNothing) {
    console().locate(4, 10);
    console().printText("\a", PrintEnd::stay);
    EXPECT_EQ(host().bells(), 1);
    EXPECT_EQ(console().cursorColumn(), 10);
    EXPECT_EQ(screenRows(console(), 1, 30), std::string(29, '\n'));
}

TEST_F(ControlCharacters, FormFeedClearsTheViewportOnly) {
    console().drawBox(0, 0, 639, 479, 12);
    labelRows(console(), 1, 30);
    console().locate(10, 10);
    console().printText("\f", PrintEnd::stay);

    EXPECT_EQ(console().cursorRow(), 1);
    EXPECT_EQ(console().cursorColumn(), 1);
    EXPECT_EQ(screenRows(console(), 1, 29), std::string(28, '\n'));
    EXPECT_EQ(screenRows(console(), 30, 30), "row 30");
    EXPECT_EQ(pixelAt(console(), 0, 100), 0);     // the box's left edge in row 7
    EXPECT_EQ(pixelAt(console(), 639, 463), 0);   // ... and its right edge at row 29's foot
    EXPECT_EQ(pixelAt(console(), 639, 470), 12);  // row 30 keeps its part
    EXPECT_EQ(pixelAt(console(), 300, 479), 12);
}

TEST_F(ControlCharacters, OtherCodesAreDrawnAsGlyphs) {
    const unsigned char codes[] = {0, 1, 8, 14, 27, 127};
    for (const unsigned char code : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        console().clearScreen();
        console().locate(2, 5);
        console().printText(std::string(1, static_cast<char>(code)), PrintEnd::stay);
        EXPECT_EQ(console().cell(2, 5).character, code);
        EXPECT_EQ(console().cursorColumn(), 6);
        EXPECT_EQ(cellPixels(console(), 2, 5), glyphPixels(code, 15));
    }
}

TEST_F(ControlCharacters, WriteGlyphDrawsEveryCode) {
    const unsigned char codes[] = {7, 9, 10, 12, 13, 28, 31};
    for (const unsigned char code : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        console().locate(2, 5);
        console().writeGlyph(code);
        EXPECT_EQ(console().cell(2, 5).character, code);
        EXPECT_EQ(cellPixels(console(), 2, 5), glyphPixels(code, 15));
        EXPECT_EQ(console().cursorRow(), 2);
        EXPECT_EQ(console().cursorColumn(), 6);
    }
    EXPECT_EQ(host().bells(), 0);
}

// A long text is searched for its control codes eight characters at a time: a line feed acts
// wherever it stands, and codes below 32 that are drawn as glyphs, or bytes of 128 and more, are
// drawn around it.
TEST_F(ControlCharacters, ALineFeedActsWhereverItStandsInALongText) {
    struct Case {
        const char* name;
        std::string text;
        const char* before;  // row 2, from column 1
        const char* after;   // row 3
    } cases[] = {
        {"first", "\nabcdefghijklmnopqrstuvw", "", "abcdefghijklmnopqrstuvw"},
        {"last of the first eight", "abcdefg\nhijklmnopqrstuvw", "abcdefg", "hijklmnopqrstuvw"},
        {"first of the second eight", "abcdefgh\nijklmnopqrstuvw", "abcdefgh", "ijklmnopqrstuvw"},
        {"in the third eight", "abcdefghijklmnopq\nrstuvw", "abcdefghijklmnopq", "rstuvw"},
        {"in the short end", "abcdefghijklmnopqrstuv\nw", "abcdefghijklmnopqrstuv", "w"},
        {"after a code drawn as a glyph", "abcdefghij\x01kl\nmnopqrstuvw", "abcdefghij\x01kl",
         "mnopqrstuvw"},
        {"among bytes of 128 and more", "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\nxyz",
         "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb", "xyz"},
        {"none", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        console().clearScreen();
        console().locate(2, 1);
        console().writeText(item.text);
        const auto padded = [](std::string text) {
            return text + std::string(80 - text.size(), ' ');
        };
        EXPECT_EQ(console().rowText(2), padded(item.before));
        EXPECT_EQ(console().rowText(3), padded(item.after));
    }
}

TEST_F(ControlCharacters, RowTextKeepsTheCodes) {
    console().writeGlyph(12);
    console().writeGlyph(0xDB);
    EXPECT_EQ(console().rowText(1), "\x0c\xdb" + std::string(78, ' '));
}

}  // namespace
}  // namespace quillfern::testing
