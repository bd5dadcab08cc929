#include "budget/worksheet.h"

#include <array>
#include <string>
#include <string_view>

#include "console/number_forms.h"

namespace quillfern {

namespace {

// Palette indices of the worksheet's elements.
constexpr Colour headingColour = Colour::green;
constexpr Colour incomeColour = Colour::red;
constexpr Colour cellColour = Colour::lightGrey;
constexpr Colour labelColour = Colour::blue;
constexpr Colour totalLabelColour = Colour::lightBlue;
constexpr Colour remainderColour = Colour::cyan;
constexpr Colour negativeRemainderColour = Colour::red;

constexpr int headingRow = 1;
constexpr int salaryRow = 3;
constexpr int totalsRow = 21;
constexpr int labelWidth = 19;
constexpr int secondPromptClearWidth = 42;
// A row of blanks, the clears cut from it rather than each made as a string of their own.
constexpr std::string_view blankRow =
    "                                                                                ";
static_assert(blankRow.size() == Console::columns);

std::string_view blanks(int width) {
    return blankRow.substr(0, static_cast<std::size_t>(width));
}

void printAt(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    console.printText(text, PrintEnd::newline);
}

void printMoneyAt(Console& console, int row, int column, Single value) {
    console.locate(row, column);
    printMoney(console, value, PrintEnd::newline);
}

}  // namespace

int expenseRowOf(Single rowNumber) {
    const Single screenRow = rowNumber + Single{4};
    return roundIndex(screenRow);
}

int weekColumnOf(Single weekNumber) {
    // Two separate Single operations, each rounded: 15 x 0.3 rounds to exactly 4.5, so week 0.3
    // gives the half 9.5 and goes to the even column 10, and 0.5 gives 12.5 and column 12.
    const Single scaled = Single{15} * weekNumber;
    const Single column = scaled + Single{5};
    return roundIndex(column);
}

void drawWorksheetHeader(Console& console) {
    console.setColour(headingColour);
    static constexpr std::array<std::string_view, weeks> headings = {"WEEK 1", "WEEK 2", "WEEK 3",
                                                                     "WEEK 4"};
    // Each heading ends in the last column of its nine-column cell.
    for (int week = 1; week <= weeks; ++week) {
        printAt(console, headingRow, weekColumnOf(static_cast<Single>(week)) + 3,
                headings[week - 1]);
    }
    console.setColour(incomeColour);
    printAt(console, salaryRow, 1, "INCOME");
}

void drawSalaryCells(Console& console, const BudgetSheet& sheet) {
    console.setColour(cellColour);
    for (int week = 1; week <= weeks; ++week) {
        printMoneyAt(console, salaryRow, weekColumnOf(static_cast<Single>(week)),
                     sheet.weeklySalary);
    }
}

void drawExpenseLabel(Console& console, const BudgetSheet& sheet, Single rowNumber) {
    console.setColour(labelColour);
    const int screenRow = expenseRowOf(rowNumber);
    printAt(console, screenRow, 1, blanks(labelWidth));
    // Numbered with the running number itself, so a number with a fraction shows it.
    const TextString label =
        formatFree(rowNumber) + ". " + sheet.rows[roundIndex(rowNumber)].description;
    printAt(console, screenRow, 1, label);
}

void drawAmountCell(Console& console, const BudgetSheet& sheet, Single rowNumber,
                    Single weekNumber) {
    console.setColour(cellColour);
    const Single amount = sheet.rows[roundIndex(rowNumber)].amounts[roundIndex(weekNumber)];
    printMoneyAt(console, expenseRowOf(rowNumber), weekColumnOf(weekNumber), amount);
}

void drawExpenseRow(Console& console, const BudgetSheet& sheet, int row) {
    const Single rowNumber = static_cast<Single>(row);
    drawExpenseLabel(console, sheet, rowNumber);
    for (int week = 1; week <= weeks; ++week) {
        drawAmountCell(console, sheet, rowNumber, static_cast<Single>(week));
    }
}

void drawTotalsRow(Console& console, const BudgetSheet& sheet, CallSite site) {
    // The label is written before each week's remainder, not once before them all: working out
    // a remainder can raise an error, and what reports it finds the colour and the cursor as the
    // label leaves them, whichever week it is.
    for (int week = 1; week <= weeks; ++week) {
        console.setColour(totalLabelColour);
        printAt(console, totalsRow, 1, "TOTAL");
        const Single remainder = sheet.weekRemainder(week, site);
        // Only strictly below zero is negative: an exact zero stays in the ordinary colour.
        console.setColour(remainder < 0 ? negativeRemainderColour : remainderColour);
        printMoneyAt(console, totalsRow, weekColumnOf(static_cast<Single>(week)), remainder);
    }
}

void clearPromptArea(Console& console, int width) {
    printAt(console, promptRow, 1, blanks(width));
    console.printText(blanks(secondPromptClearWidth), PrintEnd::newline);
    console.locate(promptRow, 1);
}

}  // namespace quillfern
