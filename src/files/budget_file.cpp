#include "files/budget_file.h"

#include "budget/worksheet.h"

namespace quillfern {

bool StoredBudget::matches(const BudgetSheet& sheet) const {
    if (sheet.weeklySalary != stored_.weeklySalary) return false;
    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& now = sheet.rows[static_cast<std::size_t>(row)];
        const ExpenseRow& then = stored_.rows[static_cast<std::size_t>(row)];
        if (now.description != then.description) return false;
        for (int week = 1; week <= weeks; ++week) {
            const auto slot = static_cast<std::size_t>(week);
            if (now.amounts[slot] != then.amounts[slot]) return false;
        }
    }
    return true;
}

void readExpenseRecord(FileChannel& channel, ExpenseRow& expense, CallSite site) {
    expense.description = channel.readTextItem(site);
    for (int week = 1; week <= weeks; ++week) {
        expense.amounts[static_cast<std::size_t>(week)] = channel.readNumberItem(site);
    }
}

void writeBudgetFile(const BudgetSheet& sheet, FileChannel& channel, const std::string& name,
                     CallSite site) {
    channel.openForWriting(name, site);
    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& expense = sheet.rows[static_cast<std::size_t>(row)];
        channel.writeRecord({expense.description, expense.amounts[1], expense.amounts[2],
                             expense.amounts[3], expense.amounts[4]},
                            site);
    }
    channel.writeRecord({sheet.weeklySalary}, site);
    channel.closeChannel(site);
}

void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel,
                StoredBudget& stored) {
    console.clearScreen();
    writeBudgetFile(sheet, channel, budgetFileName);
    stored.record(sheet);
}

void loadBudget(Console& console, BudgetSheet& sheet, FileChannel& channel, ErrorTrap& trap,
                DialogueState& dialogue, StoredBudget& stored) {
    console.clearScreen();
    drawWorksheetHeader(console);
    // Armed before the file is opened, so that a missing file already comes back to the menu.
    trap.arm();
    channel.openForReading(budgetFileName);
    for (int row = 1; row <= expenseRows; ++row) {
        readExpenseRecord(channel, sheet.rows[static_cast<std::size_t>(row)]);
        drawExpenseRow(console, sheet, row);
    }
    sheet.weeklySalary = channel.readNumberItem();
    channel.closeChannel();
    drawSalaryCells(console, sheet);
    sheet.refreshTotals();
    drawTotalsRow(console, sheet);
    // What the file held, before the edit question changes any of it.
    stored.record(sheet);
    editPrompt(console, sheet, dialogue);
}

}  // namespace quillfern
