// The entry and edit dialogue: NEW BUDGET asks for the salary and then each expense, its weeks and
// amounts; the edit question re-enters rows from a chosen one or changes the salary. Every answer
// is stored the moment it is given and drawn piece by piece. Both ways in end only when the edit
// question is answered 0, which goes back to the main menu.
#pragma once

#include "budget/budget_sheet.h"
#include "console/console.h"

namespace quillfern {

// The dialogue's two working numbers, kept for the whole run.
struct DialogueState {
    Single runningRow = 0;  // E: the row being entered; also the answer to the edit question
    Single weekAnswer = 0;  // W: the last answer to the week question
};

// Main-menu key 1: the intro and the salary on a cleared screen, the worksheet, the rows from 1
// onward, then the edit question.
void newBudget(Console& console, BudgetSheet& sheet, DialogueState& state);
// The edit question, asked until it is answered 0; OPEN BUDGET enters the dialogue here.
//
// An answer with a fraction (the range check lets every number from 0 to 16 through) starts a
// run at that number: the prompts and labels show it as typed and rows are chosen with
// roundIndex, so 0.3 selects the spare row 0 and 2.5 row 2. The run ends with the edit question
// as soon as the next running number would select a row beyond 15, and an answer that itself
// selects row 16 (15.5 up to, not including, 16) is asked again like one out of range.
void editPrompt(Console& console, BudgetSheet& sheet, DialogueState& state);

}  // namespace quillfern
