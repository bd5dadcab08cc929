// Numbers on the screen: the free form and a blank as one item under the fit rule, and the money
// form written character by character with no fit rule and no blank.
#include <gtest/gtest.h>

#include "console/number_forms.h"
#include "support/test_console.h"

namespace quillfern::testing {
namespace {

TEST(PrintNumber, FreeFormAndABlank) {
    TestConsole session;
    session.console.setScreenMode(Console::graphicsMode);
    printNumber(session.console, 5.0f, PrintEnd::stay);
    printNumber(session.console, -3.25f, PrintEnd::stay);
    printNumber(session.console, 12345678.0f, PrintEnd::newline);
    printNumber(session.console, 0.5f, PrintEnd::zone);
    printNumber(session.console, 7.0f, PrintEnd::newline);
    // The trailing blanks of a row are not part of its text.
    EXPECT_EQ(screenRows(session.console, 1, 2), " 5 -3.25  1.234568E+07\n .5            7");
    EXPECT_EQ(session.console.cursorRow(), 3);
    EXPECT_EQ(session.console.cursorColumn(), 1);
}

TEST(PrintNumber, TheWholeItemIsFittedWithItsBlank) {
    const struct {
        int column;
        int row;  // where the item " 12.5 " (6 characters) lands
    } cases[] = {
        {75, 1},  // columns 75-80 hold it exactly
        {76, 2},  // one column short, counting the blank: a new line first
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.column);
        TestConsole session;
        session.console.setScreenMode(Console::graphicsMode);
        session.console.locate(1, item.column);
        printNumber(session.console, 12.5f, PrintEnd::stay);
        const int firstColumn = item.row == 1 ? item.column : 1;
        EXPECT_EQ(session.console.cell(item.row, firstColumn + 1).character, '1');
        EXPECT_EQ(session.console.cell(item.row, firstColumn + 4).character, '5');
    }
}

TEST(PrintMoney, NoFitRuleAndNoBlank) {
    TestConsole session;
    session.console.setScreenMode(Console::graphicsMode);
    session.console.locate(1, 75);
    printMoney(session.console, 5.0f, PrintEnd::stay);
    // Nine characters from column 75: six on row 1, the rest wrapped onto row 2.
    EXPECT_EQ(session.console.rowText(1).substr(74), "$    5");
    EXPECT_EQ(screenRows(session.console, 2, 2), ".00");
    EXPECT_EQ(session.console.cursorColumn(), 4);

    session.console.locate(3, 1);
    printMoney(session.console, -0.004f, PrintEnd::newline);
    printMoney(session.console, 100000.0f, PrintEnd::newline);
    EXPECT_EQ(screenRows(session.console, 3, 4), "$   -0.00\n$%100000.00");
    EXPECT_EQ(session.console.cursorRow(), 5);
}

}  // namespace
}  // namespace quillfern::testing
