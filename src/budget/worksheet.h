// The worksheet screen: the week headings, the INCOME row with the salary, a line for each
// expense, the TOTAL row with each week's remainder, and the two prompt lines. It keeps no state
// of its own; it draws the BudgetSheet where its callers say, piece by piece, and every element
// is written at a located cursor and followed by a new line.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"

namespace quillfern {

// The prompt lines the dialogue asks on, and the widths it blanks before asking.
inline constexpr int promptRow = 25;
inline constexpr int promptClearWidth = 37;
inline constexpr int editPromptClearWidth = 70;

// The screen row of a row number (row number + 4) and the column of a week's cell
// (15 x week + 5), each computed as a Single and then rounded with roundIndex, so that typed
// numbers with a fraction land where the arithmetic puts them.
int expenseRowOf(Single rowNumber);
int weekColumnOf(Single weekNumber);

void drawWorksheetHeader(Console& console);
void drawSalaryCells(Console& console, const BudgetSheet& sheet);
// The label of row roundIndex(rowNumber), numbered with rowNumber itself; never cut.
void drawExpenseLabel(Console& console, const BudgetSheet& sheet, Single rowNumber);
void drawAmountCell(Console& console, const BudgetSheet& sheet, Single rowNumber,
                    Single weekNumber);
// The label and the four week cells of a whole row 1-15.
void drawExpenseRow(Console& console, const BudgetSheet& sheet, int row);
// The remainders as the last refreshTotals left the totals. Raises Overflow for a remainder out
// of range, after drawing the weeks before it.
void drawTotalsRow(Console& console, const BudgetSheet& sheet, CallSite site = CallSite::current());
// Blanks `width` columns (at most the 80 of a row) of row 25 and 42 of row 26, in the colour set,
// and leaves the cursor at row 25, column 1.
void clearPromptArea(Console& console, int width);

}  // namespace quillfern
