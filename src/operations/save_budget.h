// SAVE BUDGET: the whole sheet written to BUDGET.DAT on a cleared screen; the file is replaced
// whole or left as it was.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"
#include "files/budget_file.h"
#include "files/file_channel.h"

namespace quillfern {

// Main-menu key 3: a cleared screen, the file written, and nothing else shown.
void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel,
                StoredBudget& stored);

}  // namespace quillfern
