#include "budget/worksheet.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::colourRows;
using testing::TestConsole;
using testing::textRows;

// A console in the worksheet's screen mode with every cell of `rows` filled with "x" in colour
// 15, so that a test sees exactly which cells a drawing operation wrote.
struct WorksheetScreen {
    WorksheetScreen() { test.console.setScreenMode(Console::graphicsMode); }

    void fillRow(int row) {
        test.console.setColour(15);
        test.console.locate(row, 1);
        test.console.printText(std::string(Console::columns, 'x'), PrintEnd::stay);
    }

    Console& console() { return test.console; }

    TestConsole test;
    BudgetSheet sheet;
};

// ---- Where numbers land ----

TEST(WorksheetPlaces, ScreenRowOfARowNumber) {
    struct Case {
        Single rowNumber;
        int expected;
    } cases[] = {
        {1, 5},       // whole numbers: the number + 4
        {15, 19},     // the last row
        {0, 4},       // the spare row's line
        {0.3f, 4},    // 4.3 rounds to 4
        {2.5f, 6},    // 6.5, a half, goes to the even 6: row 2's line, as roundIndex(2.5) is 2
        {14.5f, 18},  // 18.5 to 18
        {1.5f, 6},    // 5.5 to 6
    };
    for (const Case& c : cases) EXPECT_EQ(expenseRowOf(c.rowNumber), c.expected) << c.rowNumber;
}

TEST(WorksheetPlaces, ColumnOfAWeeksCell) {
    struct Case {
        Single weekNumber;
        int expected;
    } cases[] = {
        {1, 20},     // whole weeks: 15 x week + 5
        {4, 65},     // the last week
        {0, 5},      // the spare slot as a whole number
        {2.5f, 42},  // 37.5 + 5 = 42.5, a half, to the even 42
        {3.5f, 58},  // 52.5 + 5 = 57.5 to the even 58
        {0.3f, 10},  // 15 x 0.3 rounds to 4.5 as a Single; 9.5 to the even 10
        {0.5f, 12},  // 7.5 + 5 = 12.5 to the even 12
    };
    for (const Case& c : cases) EXPECT_EQ(weekColumnOf(c.weekNumber), c.expected) << c.weekNumber;
}

// ---- Headings, income and salary ----

TEST(WorksheetHeader, HeadingsIncomeAndSalaryCells) {
    WorksheetScreen screen;
    screen.sheet.weeklySalary = 500;
    drawWorksheetHeader(screen.console());
    drawSalaryCells(screen.console(), screen.sheet);
    // Columns:   1        10        20        30        40        50        60        70
    EXPECT_EQ(textRows(screen.console(), 1, 3),
              "                      WEEK 1         WEEK 2         WEEK 3         WEEK 4\n"
              "\n"
              "INCOME             $  500.00      $  500.00      $  500.00      $  500.00\n");
    EXPECT_EQ(colourRows(screen.console(), 1, 3),
              "......................2222.2.........2222.2.........2222.2.........2222.2.......\n"
              "................................................................................\n"
              "444444.............7..777777......7..777777......7..777777......7..777777.......\n");
    // Every element ends with a new line: the cursor stands below the last one.
    EXPECT_EQ(screen.console().cursorRow(), 4);
    EXPECT_EQ(screen.console().cursorColumn(), 1);
}

TEST(WorksheetHeader, SalaryWiderThanTheMaskRunsOn) {
    WorksheetScreen screen;
    screen.sheet.weeklySalary = 100000;
    drawSalaryCells(screen.console(), screen.sheet);
    EXPECT_EQ(textRows(screen.console(), 3, 3),
              "                   $%100000.00    $%100000.00    $%100000.00    $%100000.00\n");
}

// ---- Expense labels and cells ----

TEST(ExpenseLabel, BlanksNineteenColumnsThenWritesNumberAndDescription) {
    WorksheetScreen screen;
    screen.fillRow(11);
    screen.sheet.rows[7].description = "RENT";
    drawExpenseLabel(screen.console(), screen.sheet, 7);
    EXPECT_EQ(textRows(screen.console(), 11, 11),
              " 7. RENT           xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n");
    EXPECT_EQ(colourRows(screen.console(), 11, 11),
              ".11.1111...........FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n");
    EXPECT_EQ(screen.console().cursorRow(), 12);
    EXPECT_EQ(screen.console().cursorColumn(), 1);
}

TEST(ExpenseLabel, NumberedWithTheRunningNumberItself) {
    struct Case {
        Single rowNumber;
        int descriptionRow;
        int screenRow;
        const char* expected;
    } cases[] = {
        {12, 12, 16, " 12. INSURANCE"},
        {2.5f, 2, 6, " 2.5. INSURANCE"},
        {0.3f, 0, 4, " .3. INSURANCE"},  // the spare row, on screen row 4
    };
    for (const Case& c : cases) {
        WorksheetScreen screen;
        screen.sheet.rows[c.descriptionRow].description = "INSURANCE";
        drawExpenseLabel(screen.console(), screen.sheet, c.rowNumber);
        EXPECT_EQ(textRows(screen.console(), c.screenRow, c.screenRow),
                  std::string(c.expected) + "\n");
    }
}

TEST(ExpenseLabel, LongLabelIsNeverCut) {
    WorksheetScreen screen;
    // 5 characters of " 15. " and 86 of description: 91 in all, 11 of them on the next row.
    const std::string description =
        "CAR LOAN, INSURANCE AND REPAIRS TO BE PAID AT THE BANK "
        "BEFORE THE TENTH OF EVERY MONTH";
    ASSERT_EQ(description.size(), 86u);
    screen.sheet.rows[15].description = description;
    drawExpenseLabel(screen.console(), screen.sheet, 15);
    EXPECT_EQ(textRows(screen.console(), 19, 20),
              " 15. CAR LOAN, INSURANCE AND REPAIRS TO BE PAID AT THE BANK BEFORE THE TENTH OF\n"
              "EVERY MONTH\n");
    EXPECT_EQ(screen.console().cursorRow(), 21);
}

TEST(AmountCell, DrawsTheWeekSlotOfTheRowAtItsCell) {
    struct Case {
        Single rowNumber;
        Single weekNumber;
        int screenRow;
        int column;
    } cases[] = {
        {1, 1, 5, 20},     // the first cell
        {1, 4, 5, 65},     // the last week
        {15, 2, 19, 35},   // the last row
        {3, 2.5f, 7, 42},  // week slot 2
        {3, 3.5f, 7, 58},  // week slot 4
        {3, 0.3f, 7, 10},  // the spare week slot
        {0.3f, 1, 4, 20},  // the spare row
    };
    for (const Case& c : cases) {
        WorksheetScreen screen;
        screen.sheet.rows[roundIndex(c.rowNumber)].amounts[roundIndex(c.weekNumber)] = 42.5f;
        drawAmountCell(screen.console(), screen.sheet, c.rowNumber, c.weekNumber);
        const std::string expected = std::string(c.column - 1, ' ') + "$   42.50\n";
        EXPECT_EQ(textRows(screen.console(), c.screenRow, c.screenRow), expected)
            << "row " << c.rowNumber << " week " << c.weekNumber;
        EXPECT_EQ(screen.console().cell(c.screenRow, c.column).colour, 7);
    }
}

TEST(ExpenseRow, LabelAndTheFourWeeks) {
    WorksheetScreen screen;
    screen.sheet.rows[2] = {"FOOD", {99, 60, 0, 12.5f, -3.25f}};
    drawExpenseRow(screen.console(), screen.sheet, 2);
    EXPECT_EQ(textRows(screen.console(), 6, 6),
              " 2. FOOD           $   60.00      $    0.00      $   12.50      $   -3.25\n");
    EXPECT_EQ(colourRows(screen.console(), 6, 6),
              ".11.1111...........7...77777......7....7777......7...77777......7...77777.......\n");
}

// ---- TOTAL row ----

TEST(TotalsRow, RemaindersInCyanAndStrictlyNegativeOnesInRed) {
    WorksheetScreen screen;
    screen.sheet.weeklySalary = 100;
    screen.sheet.weekTotal = {0, 40, 100, 100.01f, 250};
    drawTotalsRow(screen.console(), screen.sheet);
    EXPECT_EQ(textRows(screen.console(), 21, 21),
              "TOTAL              $   60.00      $    0.00      $   -0.01      $ -150.00\n");
    EXPECT_EQ(colourRows(screen.console(), 21, 21),
              "99999..............3...33333......3....3333......4...44444......4.4444444.......\n");
    EXPECT_EQ(screen.console().cursorRow(), 22);
}

TEST(TotalsRow, OverflowLeavesTheWeeksBeforeDrawn) {
    WorksheetScreen screen;
    screen.sheet.weeklySalary = 3e38f;
    screen.sheet.weekTotal = {0, 1e38f, 0, -3e38f, 0};
    try {
        drawTotalsRow(screen.console(), screen.sheet);
        FAIL() << "expected Overflow";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), overflow);
    }
    EXPECT_EQ(textRows(screen.console(), 21, 21),
              "TOTAL              $% 2000.00E+35 $% 3000.00E+35\n");
}

// ---- Prompt area ----

TEST(PromptArea, BlanksOnlyTheGivenWidthAndFortyTwoColumnsBelow) {
    struct Case {
        int width;
        const char* row25;
    } cases[] = {
        {37, "                                     xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {70, "                                                                      xxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        WorksheetScreen screen;
        screen.fillRow(25);
        screen.fillRow(26);
        screen.console().setColour(7);
        clearPromptArea(screen.console(), c.width);
        EXPECT_EQ(textRows(screen.console(), 25, 26),
                  std::string(c.row25) + "\n" + std::string(42, ' ') + std::string(38, 'x') + "\n")
            << "width " << c.width;
        EXPECT_EQ(screen.console().cursorRow(), 25);
        EXPECT_EQ(screen.console().cursorColumn(), 1);
    }
}

}  // namespace
}  // namespace quillfern
