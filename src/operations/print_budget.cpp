/*
 * Sends the sheet to the printer from top to bottom, a column of labels and then a column for each
 * week. Each value goes out as it is read from the sheet, and endAfterWeek decides whether the
 * line goes on or ends after it. The job is ended only after the last row.
 */
#include "operations/print_budget.h"

#include <array>
#include <string_view>

namespace quillfern {

namespace {

constexpr std::array<std::string_view, weeks + 1> weekHeadings{"", "WEEK1", "WEEK2", "WEEK3",
                                                               "WEEK4"};

// Weeks 1-3 are followed by the next zone, week 4 ends the line.
PrintEnd endAfterWeek(int week) {
    return week < weeks ? PrintEnd::zone : PrintEnd::newline;
}

}  // namespace

void printBudget(Console& console, const BudgetSheet& sheet, Printer& printer) {
    console.clearScreen();
    // Shown before the first byte goes out: a real printer may take a while.
    console.present();

    // Week 0 is the empty heading over the labels: 0 < 4 gives a zone, so WEEK1 stands above the
    // first amounts.
    for (int week = 0; week <= weeks; ++week) {
        printer.printerText(weekHeadings[week], endAfterWeek(week));
    }
    printer.printerText("", PrintEnd::newline);

    printer.printerText("SALARY", PrintEnd::zone);
    for (int week = 1; week <= weeks; ++week) {
        printer.printerNumber(sheet.weeklySalary, endAfterWeek(week));
    }
    printer.printerText("", PrintEnd::newline);

    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& expense = sheet.rows[row];
        printer.printerText(expense.description, PrintEnd::zone);
        for (int week = 1; week <= weeks; ++week) {
            printer.printerNumber(expense.amounts[week], endAfterWeek(week));
        }
    }

    printer.printerText("TOTAL", PrintEnd::zone);
    for (int week = 1; week <= weeks; ++week) {
        printer.printerNumber(sheet.weekRemainder(week), endAfterWeek(week));
    }

    printer.endOfJob();
}

}  // namespace quillfern
