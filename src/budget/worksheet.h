// The worksheet screen: the week headings, the INCOME row with the salary, a line for each
// expense, the TOTAL row with each week's remainder, and the two prompt lines. It keeps no state
// of its own; it draws the BudgetSheet where its callers say, piece by piece.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"

namespace quillfern {

int expenseRowOf(Single rowNumber);
int weekColumnOf(Single weekNumber);

void drawWorksheetHeader(Console& console);
void drawSalaryCells(Console& console, const BudgetSheet& sheet);
void drawExpenseLabel(Console& console, const BudgetSheet& sheet, Single rowNumber);
void drawAmountCell(Console& console, const BudgetSheet& sheet, Single rowNumber,
                    Single weekNumber);
void drawExpenseRow(Console& console, const BudgetSheet& sheet, int row);
void drawTotalsRow(Console& console, const BudgetSheet& sheet);
void clearPromptArea(Console& console, int width);

}  // namespace quillfern
