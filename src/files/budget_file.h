// SAVE BUDGET and OPEN BUDGET: the whole BudgetSheet written to BUDGET.DAT in the current
// directory, and read back from it, drawing the worksheet as it goes.
#pragma once

#include "budget/budget_sheet.h"
#include "budget/dialogue.h"
#include "console/console.h"
#include "console/termination.h"
#include "files/file_channel.h"

namespace quillfern {

inline constexpr const char* budgetFileName = "BUDGET.DAT";

void saveBudget(Console& console, const BudgetSheet& sheet, FileChannel& channel);
void loadBudget(Console& console, BudgetSheet& sheet, FileChannel& channel, ErrorTrap& trap,
                DialogueState& dialogue);

}  // namespace quillfern
