// The entry and edit dialogue: NEW BUDGET asks for the salary and then each expense, its weeks and
// amounts; the edit question re-enters rows from a chosen one or changes the salary. Every answer
// is stored the moment it is given and drawn piece by piece.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"

namespace quillfern {

// The dialogue's two working numbers, kept for the whole run.
struct DialogueState {
    Single runningRow = 0;  // E: the row being entered; also the answer to the edit question
    Single weekAnswer = 0;  // W: the last answer to the week question
};

void newBudget(Console& console, BudgetSheet& sheet, DialogueState& state);
void editPrompt(Console& console, BudgetSheet& sheet, DialogueState& state);

}  // namespace quillfern
