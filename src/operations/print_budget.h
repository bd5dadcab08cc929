// PRINT BUDGET: the sheet printed as a table of twenty lines, in 14-column zones: the week
// headings, the salary, the fifteen expenses and the remainders, the screen cleared meanwhile.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"
#include "files/printer.h"

namespace quillfern {

// Main-menu key 4: clears the screen and prints the sheet's twenty lines; the menu follows.
void printBudget(Console& console, const BudgetSheet& sheet, Printer& printer);

}  // namespace quillfern
