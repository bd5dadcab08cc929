#include "operations/open_budget.h"

#include "budget/worksheet.h"

namespace quillfern {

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
