/*
 * Writes the sheet to the budget file, then records it; a write that throws leaves the record
 * unchanged.
 */
#include "operations/save_budget.h"

namespace quillfern {

void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel,
                StoredBudget& stored) {
    console.clearScreen();
    writeBudgetFile(sheet, channel, budgetFileName, WriteMode::replace);
    stored.record(sheet);
}

}  // namespace quillfern
