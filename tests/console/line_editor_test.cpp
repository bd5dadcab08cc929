// The line editor: the key table, the insert flag, the full line, the line's display on the
// screen (wrap, scroll, the pending column, the mark) and the break keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/prompted_entry.h"
#include "console/termination.h"
#include "entry_keys.h"

namespace quillfern::testing {
namespace {

// An editing session that starts on an empty screen at `start`.
struct EditSession {
    explicit EditSession(const std::vector<std::string>& pieces, CellPosition start = {5, 1})
        : session(std::make_unique<TestConsole>(keyScript(pieces))) {
        console().setScreenMode(Console::graphicsMode);
        console().placeCursor(start.row, start.column);
    }

    TextString edit() { return editLine(console()); }
    Console& console() { return session->console; }
    int bells() const { return session->host.bells(); }

    std::unique_ptr<TestConsole> session;
};

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;  // Enter follows
    TextString line;
    int cursor;  // the cursor index when Enter came, read from the screen cursor
};

void runKeyCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        std::vector<std::string> keys = keyCase.keys;
        keys.push_back(enterKey);
        EditSession session(keys);
        EXPECT_EQ(session.edit(), keyCase.line);
        // The line starts in column 1 and stays on one row, so the column tells the index.
        EXPECT_EQ(session.console().cursorRow(), 5);
        EXPECT_EQ(session.console().cursorColumn() - 1, keyCase.cursor);
        EXPECT_EQ(session.bells(), 0);
    }
}

TEST(LineEditorKeys, CharactersAndMoves) {
    runKeyCases({
        {"typed characters", {"abc"}, "abc", 3},
        {"overwrite replaces under the cursor", {"abc", leftKey, "X"}, "abX", 3},
        {"Ctrl+] is the left arrow", {"abc", "\x1d", "X"}, "abX", 3},
        {"left at the start stays", {"a", leftKey, leftKey, "X"}, "X", 1},
        {"right moves on", {"abc", homeKey, rightKey, "X"}, "aXc", 2},
        {"Ctrl+\\ is the right arrow", {"abc", homeKey, "\x1c", "X"}, "aXc", 2},
        {"right at the end adds a space", {"ab", rightKey}, "ab ", 3},
        {"Ctrl+\\ at the end adds a space", {"ab", "\x1c"}, "ab ", 3},
        {"Home", {"abc", homeKey, "X"}, "Xbc", 1},
        {"Ctrl+K is Home", {"abc", "\x0b", "X"}, "Xbc", 1},
        {"End", {"abc", homeKey, endKey, "X"}, "abcX", 4},
        {"Ctrl+N is End", {"abc", homeKey, "\x0e", "X"}, "abcX", 4},
        {"control codes kept as glyphs",
         {"a\x01\x04\x0f\x10\x11\x13\x16\x1a"},
         "a\x01\x04\x0f\x10\x11\x13\x16\x1a",
         9},
        {"characters above 127", {"\x9c\xe1\xff"}, "\x9c\xe1\xff", 3},
    });
}

TEST(LineEditorKeys, Deleting) {
    runKeyCases({
        {"backspace deletes before the cursor", {"abc", "\x08"}, "ab", 2},
        {"backspace inside the line", {"abc", leftKey, "\x08"}, "ac", 1},
        {"backspace at the start deletes under the cursor", {"abc", homeKey, "\x08"}, "bc", 0},
        {"backspace on an empty line", {"\x08"}, "", 0},
        {"Del deletes under the cursor", {"abc", leftKey, leftKey, deleteKey}, "ac", 1},
        {"Del at the end does nothing", {"abc", deleteKey}, "abc", 3},
        {"Ctrl+End deletes to the end",
         {"abcdef", leftKey, leftKey, leftKey, ctrlEndKey},
         "abc",
         3},
        {"Ctrl+E is Ctrl+End", {"abcdef", homeKey, rightKey, "\x05"}, "a", 1},
        {"Esc erases the line", {"abc", leftKey, "\x1b"}, "", 0},
        {"Ctrl+U erases the line", {"abc", "\x15", "x"}, "x", 1},
    });
}

TEST(LineEditorKeys, WordMoves) {
    runKeyCases({
        // "abc def": the word before index 7 starts at 4, the one before 4 at 0.
        {"Ctrl+Left to the start of the word", {"abc def", ctrlLeftKey}, "abc def", 4},
        {"Ctrl+Left twice", {"abc def", ctrlLeftKey, ctrlLeftKey}, "abc def", 0},
        {"Ctrl+Left from inside a word", {"abc def", leftKey, ctrlLeftKey}, "abc def", 4},
        {"Ctrl+B is Ctrl+Left", {"abc def", "\x02"}, "abc def", 4},
        {"Ctrl+Left with no word before", {"  ", ctrlLeftKey}, "  ", 0},
        // "abc, def": the next word after index 0 starts at 5, behind ", ".
        {"Ctrl+Right to the next word", {"abc, def", homeKey, ctrlRightKey}, "abc, def", 5},
        {"Ctrl+Right past the last word",
         {"abc def", homeKey, ctrlRightKey, ctrlRightKey},
         "abc def",
         7},
        {"Ctrl+F is Ctrl+Right", {"abc def", homeKey, "\x06"}, "abc def", 4},
        // Digits belong to words, other marks do not: "ab12-cd" has words at 0 and 5.
        {"digits are word characters", {"ab12-cd", homeKey, ctrlRightKey}, "ab12-cd", 5},
        {"characters above 127 are not",
         {"ab\x82"
          "cd",
          ctrlLeftKey},
         "ab\x82"
         "cd",
         3},
    });
}

TEST(LineEditorKeys, TabWritesSpacesToTheNextStop) {
    runKeyCases({
        {"from index 0: 8 spaces", {"\t"}, "        ", 8},
        {"from index 2: 6 spaces", {"ab\t"}, "ab      ", 8},
        {"from index 8: 8 more", {"abcdefgh\t"}, "abcdefgh        ", 16},
        {"overwriting inside the line", {"abcdefghij", homeKey, "\t"}, "        ij", 8},
        {"inserting inside the line", {"abc", homeKey, rightKey, insertKey, "\t"}, "a       bc", 8},
    });
}

TEST(LineEditorKeys, KeysThatChangeNothing) {
    const std::string codeZero(1, '\0');
    runKeyCases({
        {"Ctrl+J", {"ab", "\n", "c"}, "abc", 3},
        {"Ctrl+T", {"ab", "\x14", "c"}, "abc", 3},
        {"code 0", {"ab", codeZero, "c"}, "abc", 3},
        {"F1", {"ab", keys::extended(keys::f1), "c"}, "abc", 3},
        {"F12", {"ab", keys::extended(keys::f12), "c"}, "abc", 3},
        {"Ctrl+F1", {"ab", keys::extended(keys::ctrlF1), "c"}, "abc", 3},
        {"Alt+F10", {"ab", keys::extended(keys::altF1 + 9), "c"}, "abc", 3},
    });
}

TEST(LineEditorKeys, BellKeysRingAndChangeNothing) {
    const std::vector<std::string> bellKeys = {
        keys::extended(keys::up),
        keys::extended(keys::down),
        keys::extended(keys::pageUp),
        keys::extended(keys::pageDown),
        keys::extended(keys::ctrlHome),
        keys::extended(keys::ctrlPageUp),
        keys::extended(keys::ctrlPageDown),
        keys::extended(keys::shiftTab),
        keys::extended(keys::altLetter('A')),
        keys::extended(keys::altLetter('Z')),
        keys::extended(keys::altLetter('Q')),
        keys::extended(keys::alt1),
        keys::extended(keys::alt0),
        keys::extended(keys::shiftF1),
        keys::extended(keys::shiftF1 + 9),
        keys::extended(keys::shiftF12),
        "\x07",
        "\x0c",
        "\x1e",
        "\x1f",
    };
    for (const std::string& key : bellKeys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        // The key comes in insert mode, which it leaves on: X is inserted before b.
        EditSession session({"ab", leftKey, insertKey, key, "X", enterKey});
        EXPECT_EQ(session.edit(), "aXb");
        EXPECT_EQ(session.bells(), 1);
        EXPECT_EQ(session.console().rowText(5).substr(0, 4), "aXb ");
    }
}

// Which keys end insert mode: a key between Ins and X decides whether X is inserted or replaces.
TEST(LineEditorKeys, InsertFlag) {
    runKeyCases({
        {"overwrite when the entry begins", {"abc", homeKey, "X"}, "Xbc", 1},
        {"Ins inserts before the cursor", {"abc", homeKey, insertKey, "XY"}, "XYabc", 2},
        {"Ctrl+R is Ins", {"abc", homeKey, "\x12", "X"}, "Xabc", 1},
        {"Ins twice is overwrite again", {"abc", homeKey, insertKey, insertKey, "X"}, "Xbc", 1},
        // Keys that leave insert mode on.
        {"backspace keeps it", {"abc", leftKey, insertKey, "\x08", "X"}, "aXc", 2},
        {"Del keeps it", {"abc", homeKey, insertKey, deleteKey, "X"}, "Xbc", 1},
        {"Tab keeps it", {"abcdefghij", homeKey, insertKey, "\t", "X"}, "        Xabcdefghij", 9},
        {"a typed character keeps it", {"abc", homeKey, insertKey, "X", "Y"}, "XYabc", 2},
        // Keys that end it.
        {"left arrow ends it", {"abc", insertKey, leftKey, "X"}, "abX", 3},
        {"right arrow ends it", {"abc", homeKey, insertKey, rightKey, "X"}, "aXc", 2},
        {"Home ends it", {"abc", insertKey, homeKey, "X"}, "Xbc", 1},
        {"End ends it", {"abc", homeKey, insertKey, endKey, homeKey, "X"}, "Xbc", 1},
        {"Ctrl+Left ends it", {"abc def", insertKey, ctrlLeftKey, "X"}, "abc Xef", 5},
        {"Ctrl+Right ends it", {"abc def", homeKey, insertKey, ctrlRightKey, "X"}, "abc Xef", 5},
        {"Ctrl+End ends it",
         {"abcd", leftKey, leftKey, insertKey, ctrlEndKey, homeKey, "X"},
         "Xb",
         1},
        {"Esc ends it", {"abc", insertKey, "\x1b", "ab", homeKey, "X"}, "Xb", 1},
        {"Ctrl+J ends it", {"abc", homeKey, insertKey, "\n", "X"}, "Xbc", 1},
    });
}

// The line holds 255 characters: a 256th is refused with the bell, in either mode, but in
// overwrite mode a character inside the line still replaces.
TEST(LineEditorFullLine, RefusesTheCharacterBeyond255) {
    const std::string full(maximumLineLength, 'a');
    struct FullCase {
        const char* name;
        std::vector<std::string> keys;
        TextString line;
        int bells;
    };
    const FullCase cases[] = {
        {"overwrite at the end", {full, "x"}, full, 1},
        {"insert inside", {full, homeKey, insertKey, "x"}, full, 1},
        {"overwrite inside still replaces", {full, homeKey, "x"}, "x" + full.substr(1), 0},
        {"right arrow at the end", {full, rightKey}, full, 1},
        {"Tab at the end rings once", {full, "\t"}, full, 1},
        // At index 0 a Tab is 8 spaces, each refused as a typed character is.
        {"Tab inside a full line rings for each space", {full, homeKey, insertKey, "\t"}, full, 8},
        // 250 characters and a Tab: 6 spaces are due (8 - 250 mod 8), only 5 fit.
        {"Tab fills up to the limit",
         {full.substr(0, 250), "\t"},
         full.substr(0, 250) + "     ",
         1},
        {"room again after a deletion", {full, "\x08", "x"}, full.substr(1) + "x", 0},
    };
    for (const FullCase& fullCase : cases) {
        SCOPED_TRACE(fullCase.name);
        std::vector<std::string> keys = fullCase.keys;
        keys.push_back(enterKey);
        EditSession session(keys);
        EXPECT_EQ(session.edit(), fullCase.line);
        EXPECT_EQ(session.bells(), fullCase.bells);
    }
}

// The display: the line runs on across rows from its start cell, and the screen cursor stands on
// the cell of the cursor index.
TEST(LineEditorDisplay, WrapsFromTheStartCell) {
    EditSession session({"abcdefghij", enterKey}, {5, 75});
    session.edit();
    EXPECT_EQ(screenRows(session.console(), 5, 6), std::string(74, ' ') +
                                                       "abcdef\n"
                                                       "ghij");
    EXPECT_EQ(session.console().cursorRow(), 6);
    EXPECT_EQ(session.console().cursorColumn(), 5);
}

TEST(LineEditorDisplay, StartInThePendingColumnStepsToTheNextRow) {
    EditSession typedLine({"ab", enterKey}, {5, Console::pendingColumn});
    typedLine.edit();
    EXPECT_EQ(screenRows(typedLine.console(), 5, 6), "\nab");

    // Even with nothing typed, the cursor waits on the next row, and Enter leaves it there.
    EditSession emptyLine({enterKey}, {5, Console::pendingColumn});
    emptyLine.edit();
    EXPECT_EQ(emptyLine.console().cursorRow(), 6);
    EXPECT_EQ(emptyLine.console().cursorColumn(), 1);
}

TEST(LineEditorDisplay, CursorBehindColumn80StandsOnTheNextRow) {
    EditSession session({std::string(80, 'x'), enterKey});
    session.edit();
    EXPECT_EQ(session.console().cursorRow(), 6);
    EXPECT_EQ(session.console().cursorColumn(), 1);
}

TEST(LineEditorDisplay, ShorterLineErasesTheFreedCells) {
    struct EraseCase {
        const char* name;
        std::vector<std::string> keys;
        std::string rows;  // rows 5 and 6
    };
    const std::string wide = std::string(78, '-') + "abcde";  // ends on row 6, column 3
    const EraseCase cases[] = {
        {"Del", {"abcdef", homeKey, deleteKey}, "bcdef\n"},
        {"backspace", {"abcdef", leftKey, "\x08"}, "abcdf\n"},
        {"Ctrl+End", {"abcdef", homeKey, rightKey, ctrlEndKey}, "a\n"},
        {"Esc", {"abcdef", "\x1b"}, "\n"},
        {"over a row end", {wide, homeKey, deleteKey}, std::string(77, '-') + "abc\nde"},
        {"a whole row freed", {wide, "\x1b", "z"}, "z\n"},
    };
    for (const EraseCase& eraseCase : cases) {
        SCOPED_TRACE(eraseCase.name);
        std::vector<std::string> keys = eraseCase.keys;
        keys.push_back(enterKey);
        EditSession session(keys);
        session.edit();
        EXPECT_EQ(screenRows(session.console(), 5, 6), eraseCase.rows);
    }
}

TEST(LineEditorDisplay, DrawsInTheForegroundColour) {
    EditSession session({"a", "\x01", enterKey});
    session.console().setColour(10);
    session.edit();
    EXPECT_EQ(session.console().cell(5, 1).colour, 10);
    EXPECT_EQ(session.console().cell(5, 2).character, 1);  // the glyph, not a cursor move
    EXPECT_EQ(session.console().cell(5, 2).colour, 10);
}

// A line that grows past the bottom row scrolls the viewport; its start moves up with the text,
// so later edits still land on the right cells.
TEST(LineEditorDisplay, EditsAfterTheLineScrolled) {
    const std::string digits = "0123456789";
    std::string eighty;
    for (int tens = 0; tens < 8; ++tens) eighty += digits;
    EditSession session({eighty + "abcde", homeKey, deleteKey, enterKey}, {29, 1});
    session.console().placeCursor(28, 1);
    session.console().writeCharacter('=');
    session.console().placeCursor(29, 1);
    EXPECT_EQ(session.edit(), eighty.substr(1) + "abcde");
    EXPECT_EQ(screenRows(session.console(), 27, 29), "=\n" + eighty.substr(1) + "a\nbcde");
    // Home took the cursor to the start of the line, now on row 28; Enter leaves it there.
    EXPECT_EQ(session.console().cursorRow(), 28);
    EXPECT_EQ(session.console().cursorColumn(), 1);
}

TEST(LineEditorDisplay, RewritingPastTheBottomRowScrolls) {
    // 79 characters on row 29, then two inserted at the start: the second pushes the last x
    // over the row's end while the cursor stays inside the line, on what is now row 28.
    EditSession session({std::string(79, 'x'), homeKey, insertKey, "yy", enterKey}, {29, 1});
    session.edit();
    EXPECT_EQ(screenRows(session.console(), 28, 29), "yy" + std::string(78, 'x') + "\nx");
    EXPECT_EQ(session.console().cursorRow(), 28);
    EXPECT_EQ(session.console().cursorColumn(), 3);
}

TEST(LineEditorDisplay, MovingBehindAFullBottomRowScrolls) {
    // Inserting pushes the line's end to column 80 of row 29 while the cursor stays inside;
    // End then steps on from the pending column to a new bottom row.
    EditSession session({std::string(79, 'x'), homeKey, insertKey, "y", endKey, "z", enterKey},
                        {29, 1});
    session.edit();
    EXPECT_EQ(screenRows(session.console(), 28, 29), "y" + std::string(79, 'x') + "\nz");
    EXPECT_EQ(session.console().cursorRow(), 29);
    EXPECT_EQ(session.console().cursorColumn(), 2);
}

TEST(LineEditorDisplay, EndOfAFullBottomRowScrollsToTheNextCell) {
    // 80 characters typed on row 29: the cursor's cell is column 1 of a new bottom row.
    EditSession session({std::string(80, 'x'), homeKey, endKey, "y", enterKey}, {29, 1});
    session.edit();
    EXPECT_EQ(screenRows(session.console(), 28, 29), std::string(80, 'x') + "\ny");
    EXPECT_EQ(session.console().cursorRow(), 29);
    EXPECT_EQ(session.console().cursorColumn(), 2);
}

// While the editor waits, the cursor's cell carries the mark: the whole cell in overwrite mode,
// its lower half in insert mode. A snapshot step runs exactly while the editor waits.
TEST(LineEditorDisplay, MarkWhileWaiting) {
    struct Seen {
        std::optional<CellPosition> cell;
        std::uint8_t topPixel;
        std::uint8_t bottomPixel;
    };
    std::vector<Seen> seen;
    ScriptStep snapshot;
    snapshot.kind = ScriptStep::Kind::snapshot;
    std::vector<ScriptStep> script = keyScript({"ab", leftKey});
    script.push_back(snapshot);
    script.push_back(press(insertKey));
    script.push_back(snapshot);
    script.push_back(press(enterKey));

    // The b in row 5, column 2: the leftmost pixels of its top and bottom pixel rows.
    const int x = Console::cellWidth * 1;
    const int top = Console::cellHeight * 4;
    const int bottom = top + Console::cellHeight - 1;
    Console* console = nullptr;
    const auto look = [&] {
        const Console::Surface& surface = console->surface();
        seen.push_back({console->markedCell(), surface[top * Console::width + x],
                        surface[bottom * Console::width + x]});
    };
    HeadlessHost host(script, HeadlessOptions{ClockReading{}, false, look});
    Console model(host, testFont());
    console = &model;
    model.setScreenMode(Console::graphicsMode);
    model.placeCursor(5, 1);
    editLine(model);

    const std::uint8_t* glyph = testFont().glyph('b');
    const std::uint8_t white = 15;
    const std::uint8_t topUnmarked = (glyph[0] & 0x80) ? white : 0;
    const std::uint8_t bottomUnmarked = (glyph[15] & 0x80) ? white : 0;
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& look : seen) {
        ASSERT_TRUE(look.cell.has_value());
        EXPECT_EQ(look.cell->row, 5);
        EXPECT_EQ(look.cell->column, 2);
    }
    EXPECT_EQ(seen[0].topPixel, topUnmarked ^ white);  // overwrite: the whole cell
    EXPECT_EQ(seen[0].bottomPixel, bottomUnmarked ^ white);
    EXPECT_EQ(seen[1].topPixel, topUnmarked);  // insert: the lower half only
    EXPECT_EQ(seen[1].bottomPixel, bottomUnmarked ^ white);
    // Gone once Enter is acted on, and the cell shows its glyph alone again.
    EXPECT_FALSE(model.markedCell().has_value());
    EXPECT_EQ(model.surface()[top * Console::width + x], topUnmarked);
}

// Ctrl+C moves the cursor behind the line's end and breaks; keys typed behind it are discarded.
TEST(LineEditorBreak, CtrlCMidLine) {
    std::vector<ScriptStep> script = keyScript({"abcdef", leftKey, leftKey, leftKey});
    ScriptStep breakWithTypeAhead;
    breakWithTypeAhead.presses = {KeyPress{"\x03"}, KeyPress{"x"}, KeyPress{"y"}};
    script.push_back(breakWithTypeAhead);
    TestConsole session(script);
    session.console.setScreenMode(Console::graphicsMode);
    session.console.placeCursor(5, 1);
    EXPECT_THROW(editLine(session.console), BreakRequest);
    EXPECT_EQ(screenRows(session.console, 5, 5), "abcdef");
    EXPECT_EQ(session.console.cursorRow(), 5);
    EXPECT_EQ(session.console.cursorColumn(), 7);
    EXPECT_FALSE(session.console.queueHoldsKeys());
    EXPECT_FALSE(session.console.markedCell().has_value());
}

TEST(LineEditorBreak, CtrlBreakActsWhenTheEditorWaits) {
    std::vector<ScriptStep> script = keyScript({"12", homeKey});
    ScriptStep ctrlBreak;
    ctrlBreak.presses = {keys::breakKey()};
    script.push_back(ctrlBreak);
    script.push_back(press(enterKey));  // never read
    TestConsole session(script);
    session.console.setScreenMode(Console::graphicsMode);
    session.console.placeCursor(5, 1);
    EXPECT_THROW(editLine(session.console), BreakRequest);
    EXPECT_EQ(session.console.cursorColumn(), 3);
    EXPECT_FALSE(session.console.breakRequested());
}

// Keys typed ahead of the editor, with a Ctrl+Break recorded before them or among them: the break
// comes first and they are discarded, none of them entered into the line.
TEST(LineEditorBreak, CtrlBreakComesBeforeKeysTypedAhead) {
    struct TypeAheadCase {
        const char* name;
        std::vector<KeyPress> presses;
    };
    const TypeAheadCase cases[] = {
        {"break, then keys", {keys::breakKey(), KeyPress{"5"}, KeyPress{"0"}}},
        {"keys around the break", {KeyPress{"5"}, keys::breakKey(), KeyPress{"0"}}},
    };
    for (const TypeAheadCase& typeAhead : cases) {
        SCOPED_TRACE(typeAhead.name);
        ScriptStep together;
        together.presses = typeAhead.presses;
        TestConsole session({together});
        session.console.setScreenMode(Console::graphicsMode);
        session.console.placeCursor(5, 1);
        EXPECT_THROW(editLine(session.console), BreakRequest);
        EXPECT_EQ(screenRows(session.console, 5, 5), "");
        EXPECT_EQ(session.console.cursorColumn(), 1);
        EXPECT_FALSE(session.console.queueHoldsKeys());
    }
}

}  // namespace
}  // namespace quillfern::testing
