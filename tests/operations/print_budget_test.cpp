// PRINT BUDGET: the twenty lines byte for byte, the rows that long descriptions and long
// numbers push into later zones and onto a second line, runs one after another, and a run cut
// off by the printer or by an overflowing remainder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/number_forms.h"
#include "files/fake_printer.h"
#include "files/printer.h"
#include "operations/print_budget.h"
#include "support/golden.h"
#include "support/raised_error.h"
#include "support/session.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::errorRaisedBy;
using testing::FakePrinterPort;
using testing::TestConsole;

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}
std::string letters(int count) {
    return std::string(static_cast<std::size_t>(count), 'D');
}

std::string fixture(const std::string& name) {
    return testing::readFixture("printer/" + name);
}

// The budget of the worked example, totals refreshed.
BudgetSheet exampleSheet() {
    BudgetSheet sheet;
    sheet.weeklySalary = 500;
    sheet.rows[1] = {"RENT", {0, 150, 0, 0, 0}};
    sheet.rows[2] = {"FOOD", {0, 40, 40, 40, 40}};
    sheet.rows[3] = {"BUS PASS", {0, 12.5f, 12.5f, 12.5f, 12.5f}};
    sheet.rows[4] = {"PHONE", {0, 0, 0, 35, 0}};
    sheet.refreshTotals();
    return sheet;
}

// A line of four zeros after `label`, as every row never filled in prints.
std::string zerosLine(const std::string& label) {
    std::string line = label + blanks(14 - static_cast<int>(label.size()));
    for (int week = 1; week <= 3; ++week) line += " 0 " + blanks(11);
    return line + " 0 \r\n";
}

const std::string headingLine =
    blanks(14) + "WEEK1" + blanks(9) + "WEEK2" + blanks(9) + "WEEK3" + blanks(9) + "WEEK4\r\n";

// What a run prints.
struct PrintRun {
    explicit PrintRun(int runs = 1) : printer(port) {
        for (int run = 0; run < runs; ++run) printBudget(terminal.console, sheet, printer);
    }
    explicit PrintRun(const BudgetSheet& printed, int runs = 1) : sheet(printed), printer(port) {
        for (int run = 0; run < runs; ++run) printBudget(terminal.console, sheet, printer);
    }
    TestConsole terminal;
    BudgetSheet sheet;
    FakePrinterPort port;
    Printer printer;
};

TEST(PrintBudget, TheWorkedExampleByteForByte) {
    const PrintRun run(exampleSheet());
    testing::expectMatchesGolden(run.port.state.bytes, "printer/example.prn");
    EXPECT_EQ(run.printer.column(), 0);
    EXPECT_EQ(run.port.state.jobs, 1);
}

TEST(PrintBudget, AnEmptySheet) {
    const PrintRun run;
    std::string expected = headingLine + "\r\n" + zerosLine("SALARY") + "\r\n";
    for (int row = 1; row <= expenseRows; ++row) expected += zerosLine("");
    expected += zerosLine("TOTAL");
    EXPECT_EQ(run.port.state.bytes, expected);
}

TEST(PrintBudget, ShowsOnlyAClearedScreen) {
    TestConsole terminal;
    terminal.console.printText("THE MENU WAS HERE", PrintEnd::newline);
    FakePrinterPort port;
    Printer printer(port);
    printBudget(terminal.console, exampleSheet(), printer);
    // Thirty rows with nothing on them.
    EXPECT_EQ(testing::screenRows(terminal.console, 1, Console::rows), std::string(29, '\n'));
}

// Row 1 holds the description and the amounts 1 to 4, rows 2 to 15 are never filled in, and the
// totals were not refreshed: printing refreshes nothing, so TOTAL shows zeros.
struct RowCase {
    std::string description;
    std::string expectedRow;
};

const std::string week1 = " 1 ";
const std::string week2 = " 2 ";
const std::string week3 = " 3 ";
const std::string week4 = " 4 \r\n";
// The four amounts in the zones that start at columns 15, 29, 43 and 57.
const std::string fromColumn14 =
    week1 + blanks(11) + week2 + blanks(11) + week3 + blanks(11) + week4;
// Amounts from column 28: week 3 ends at 59, where no zone can start, so week 4 wraps.
const std::string fromColumn28 = week1 + blanks(11) + week2 + blanks(11) + " 3 \r\n" + week4;
// From column 42: week 2 ends at 59; weeks 3 and 4 stand in the first two zones of the next line.
const std::string fromColumn42 = week1 + blanks(11) + " 2 \r\n" + week3 + blanks(11) + week4;
// From column 56: week 1 ends at 59; weeks 2 to 4 go to the next line.
const std::string fromColumn56 = " 1 \r\n" + week2 + blanks(11) + week3 + blanks(11) + week4;
// On a line of their own, in the zones at columns 1, 15, 29 and 43.
const std::string onTheirOwnLine =
    week1 + blanks(11) + week2 + blanks(11) + week3 + blanks(11) + week4;

TEST(PrintBudget, LongDescriptionsMoveTheAmounts) {
    const std::vector<RowCase> cases = {
        {letters(13), letters(13) + " " + fromColumn14},
        {letters(14), letters(14) + blanks(14) + fromColumn28},
        {letters(27), letters(27) + " " + fromColumn28},
        {letters(28), letters(28) + blanks(14) + fromColumn42},
        {letters(41), letters(41) + " " + fromColumn42},
        {letters(42), letters(42) + blanks(14) + fromColumn56},
        {letters(55), letters(55) + " " + fromColumn56},
        // At 56 and beyond no zone follows the description: the line ends.
        {letters(56), letters(56) + "\r\n" + onTheirOwnLine},
        {letters(79), letters(79) + "\r\n" + onTheirOwnLine},
        // The 80th character ends the line; the zone then sends 14 blanks on the new one.
        {letters(80), letters(80) + "\r\n" + blanks(14) + fromColumn14},
        {letters(81), letters(80) + "\r\n" + "D" + blanks(13) + fromColumn14},
        // 100 = 80 + 20: the second line holds 20 characters, then 8 blanks to column 28.
        {letters(100), letters(80) + "\r\n" + letters(20) + blanks(8) + fromColumn28},
        // The CR breaks the line and sends its own LF; "CD" then stands at column 2.
        {"AB\rCD", "AB\r\nCD" + blanks(12) + fromColumn14},
    };
    const std::string before = headingLine + "\r\n" + zerosLine("SALARY") + "\r\n";
    std::string after;
    for (int row = 2; row <= expenseRows; ++row) after += zerosLine("");
    after += zerosLine("TOTAL");

    for (const RowCase& row : cases) {
        BudgetSheet sheet;
        sheet.rows[1] = {row.description, {0, 1, 2, 3, 4}};
        const PrintRun run(sheet);
        EXPECT_EQ(run.port.state.bytes, before + row.expectedRow + after)
            << row.description.size() << " characters";
    }
}

// The row "SIGNS" with its amounts, as printed after the fifth line of the table.
std::string printedRow(const BudgetSheet& sheet) {
    const PrintRun run(sheet);
    const std::string& bytes = run.port.state.bytes;
    std::size_t start = 0;
    for (int line = 0; line < 4; ++line) start = bytes.find("\r\n", start) + 2;
    return bytes.substr(start, bytes.find(zerosLine(""), start) - start);
}

TEST(PrintBudget, SignsAndNumberForms) {
    BudgetSheet sheet;
    sheet.rows[1] = {"SIGNS", {0, -3, 0.5f, 1e20f, 1234567}};
    EXPECT_EQ(printedRow(sheet), "SIGNS" + blanks(9) + "-3 " + blanks(11) + " .5 " + blanks(10) +
                                     " 1E+20 " + blanks(7) + " 1234567 \r\n");
}

TEST(PrintBudget, ThirteenCharacterNumberIsFollowedByAWholeZone) {
    BudgetSheet sheet;
    sheet.rows[1] = {"BIG", {0, 1.234567e12f, 2, 3, 4}};
    const std::string bigForm = formatFree(1.234567e12f);
    ASSERT_EQ(bigForm.size(), 13u) << bigForm;
    // The number and its blank fill columns 14-27 exactly: 14 blanks to 42, week 2 ends at 45,
    // 11 blanks to 56, and week 3 ends at 59, so week 4 wraps.
    EXPECT_EQ(printedRow(sheet), "BIG" + blanks(11) + bigForm + " " + blanks(14) + week2 +
                                     blanks(11) + " 3 \r\n" + week4);
}

TEST(PrintBudget, NegativeRemainderHasItsSign) {
    BudgetSheet sheet;
    sheet.weeklySalary = 100;
    sheet.rows[1] = {"RENT", {0, 150, 0, 0, 0}};
    sheet.refreshTotals();
    const PrintRun run(sheet);
    const std::string& bytes = run.port.state.bytes;
    EXPECT_EQ(bytes.substr(bytes.rfind("TOTAL")), "TOTAL" + blanks(9) + "-50 " + blanks(10) +
                                                      " 100 " + blanks(9) + " 100 " + blanks(9) +
                                                      " 100 \r\n");
}

TEST(PrintBudget, TwoRunsPrintTwoTablesOnOneOpenDevice) {
    const PrintRun run(exampleSheet(), 2);
    EXPECT_EQ(run.port.state.bytes, fixture("example.prn") + fixture("example.prn"));
    EXPECT_EQ(run.port.state.opens, 1);
    EXPECT_EQ(run.port.state.jobs, 2);
}

TEST(PrintBudget, AnErrorMidLineCarriesTheColumnIntoTheNextRun) {
    TestConsole terminal;
    const BudgetSheet sheet = exampleSheet();
    FakePrinterPort port;
    port.state.sendFailure = deviceTimeout;
    port.state.failFromByte = 20;  // 14 blanks, "WEEK1" and one blank get out
    Printer printer(port);
    const auto error = errorRaisedBy([&] { printBudget(terminal.console, sheet, printer); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->code(), deviceTimeout);
    EXPECT_EQ(printer.column(), 20);
    EXPECT_EQ(port.state.jobs, 0);

    port.state.sendFailure.reset();
    port.state.bytes.clear();
    printBudget(terminal.console, sheet, printer);
    // From 20 the empty item's zone is 8 blanks to 28; WEEK3 ends at 61, where no zone fits.
    const std::string example = fixture("example.prn");
    const std::string afterHeading = example.substr(example.find("\r\n") + 2);
    EXPECT_EQ(port.state.bytes, blanks(8) + "WEEK1" + blanks(9) + "WEEK2" + blanks(9) +
                                    "WEEK3\r\nWEEK4\r\n" + afterHeading);
    EXPECT_EQ(port.state.opens, 1);
}

TEST(PrintBudget, OverflowingRemainderStopsAtTheTotalLine) {
    TestConsole terminal;
    BudgetSheet sheet;
    sheet.weeklySalary = 3e38f;
    sheet.weekTotal[1] = -3e38f;  // 3e38 - (-3e38) is beyond the Single range
    FakePrinterPort port;
    Printer printer(port);
    const auto error = errorRaisedBy([&] { printBudget(terminal.console, sheet, printer); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->code(), overflow);
    const std::string& bytes = port.state.bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 16), "\r\nTOTAL" + blanks(9));
    EXPECT_EQ(printer.column(), 14);
    EXPECT_EQ(port.state.jobs, 0);
}

}  // namespace
}  // namespace quillfern
