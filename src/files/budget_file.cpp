#include "files/budget_file.h"

#include "budget/worksheet.h"

namespace quillfern {

void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel) {
    console.clearScreen();
    channel.openForWriting(budgetFileName);
    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& expense = sheet.rows[static_cast<std::size_t>(row)];
        channel.writeRecord({expense.description, expense.amounts[1], expense.amounts[2],
                             expense.amounts[3], expense.amounts[4]});
    }
    channel.writeRecord({sheet.weeklySalary});
    channel.closeChannel();
}

void loadBudget(Console& console, BudgetSheet& sheet, FileChannel& channel, ErrorTrap& trap,
                DialogueState& dialogue) {
    console.clearScreen();
    drawWorksheetHeader(console);
    // Armed before the file is opened, so that a missing file already comes back to the menu.
    trap.arm();
    channel.openForReading(budgetFileName);
    for (int row = 1; row <= expenseRows; ++row) {
        ExpenseRow& expense = sheet.rows[static_cast<std::size_t>(row)];
        expense.description = channel.readTextItem();
        for (int week = 1; week <= weeks; ++week) {
            expense.amounts[static_cast<std::size_t>(week)] = channel.readNumberItem();
        }
        drawExpenseRow(console, sheet, row);
    }
    sheet.weeklySalary = channel.readNumberItem();
    channel.closeChannel();
    drawSalaryCells(console, sheet);
    sheet.refreshTotals();
    drawTotalsRow(console, sheet);
    editPrompt(console, sheet, dialogue);
}

}  // namespace quillfern
