// The process's console output: CR and LF as a console takes them at the text cursor, and the
// bytes handed to the host untouched when the console is redirected.
#include <string>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

using ConsoleOutput = ConsoleTest;

// Here LF moves down only and CR moves left only, unlike printed text, where either code starts a
// new row. "ab\n" from row 3, column 1 therefore ends at row 4, column 3. On rows 29 and 30 an LF
// ends on row 29 with the column kept.
TEST_F(ConsoleOutput, Moves) {
    struct Case {
        const char* name;
        int row, column;
        const char* bytes;
        int endRow, endColumn;
    } cases[] = {
        {"CR LF is one new line", 3, 1, "Error\r\n", 4, 1},
        {"LF keeps the column", 3, 1, "ab\n", 4, 3},
        {"CR stays on the row", 3, 1, "abc\r", 3, 1},
        {"LF at the foot of the viewport", 29, 4, "\n", 29, 4},
        {"LF on row 30", 30, 4, "\n", 29, 4},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        console().clearScreen();
        console().placeCursor(item.row, item.column);
        console().writeConsoleOutput(item.bytes);
        EXPECT_EQ(console().cursorRow(), item.endRow);
        EXPECT_EQ(console().cursorColumn(), item.endColumn);
    }
}

TEST_F(ConsoleOutput, AFullRowThenCrLfGivesOneNewLine) {
    console().locate(3, 1);
    // The 80th character leaves the cursor pending past column 80, still on row 3, so CR LF leads
    // to row 4. Wrapping at once would put an empty row before "Hit".
    console().writeConsoleOutput(std::string(80, 'e') + "\r\nHit");
    EXPECT_EQ(screenRows(console(), 3, 5), std::string(80, 'e') + "\nHit\n");
}

TEST_F(ConsoleOutput, LfAtTheFootScrollsRowsOneTo29) {
    labelRows(console(), 1, 30);
    console().locate(29, 1);
    console().writeConsoleOutput("\r\n");
    EXPECT_EQ(screenRows(console(), 1, 1), "row 2");
    // Row 30 lies outside the scrolled rows: "row 29" moves up to row 28, row 29 becomes blank and
    // row 30 keeps its label.
    EXPECT_EQ(screenRows(console(), 28, 30), "row 29\n\nrow 30");
}

TEST_F(ConsoleOutput, OtherBytesAreGlyphsThatWrap) {
    console().locate(2, 79);
    // The bell and tab codes take one cell each, columns 79 and 80, so "!" wraps to row 3.
    console().writeConsoleOutput("\a\t!");
    EXPECT_EQ(host().bells(), 0);
    EXPECT_EQ(console().cell(2, 79).character, '\a');
    EXPECT_EQ(console().cell(2, 80).character, '\t');
    EXPECT_EQ(console().cell(3, 1).character, '!');
}

TEST(RedirectedConsoleOutput, GoesToTheHostAndLeavesTheScreen) {
    HeadlessHost host({}, HeadlessOptions{ClockReading{}, true, {}});
    Console console(host, testFont());
    console.setScreenMode(Console::graphicsMode);
    ASSERT_TRUE(console.consoleRedirected());
    ::testing::internal::CaptureStdout();  // the headless host also copies it to standard output
    console.writeConsoleOutput("Illegal function call\r\n");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.consoleOutput(), "Illegal function call\r\n");
    // Thirty blank rows joined by 29 line breaks.
    EXPECT_EQ(screenRows(console, 1, 30), std::string(29, '\n'));
    EXPECT_EQ(console.cursorRow(), 1);
}

}  // namespace
}  // namespace quillfern::testing
