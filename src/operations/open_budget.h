// OPEN BUDGET: BUDGET.DAT read into the sheet, the worksheet drawn row by row as it is read,
// then the edit question. Every item is stored the moment it is read, so a file that ends early
// leaves the rows it reached; the error trap, armed before the file is opened, then brings back
// the main menu.
#pragma once

#include "budget/budget_sheet.h"
#include "budget/dialogue.h"
#include "console/console.h"
#include "console/termination.h"
#include "files/budget_file.h"
#include "files/file_channel.h"

namespace quillfern {

// Main-menu key 2: the worksheet drawn row by row as the file is read, then the edit question.
void loadBudget(Console& console, BudgetSheet& sheet, FileChannel& channel, ErrorTrap& trap,
                DialogueState& dialogue, StoredBudget& stored);

}  // namespace quillfern
