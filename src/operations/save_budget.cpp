#include "operations/save_budget.h"

namespace quillfern {

void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel,
                StoredBudget& stored) {
    console.clearScreen();
    writeBudgetFile(sheet, channel, budgetFileName);
    stored.record(sheet);
}

}  // namespace quillfern
