#include "budget/dialogue.h"

namespace quillfern {

// Not built yet: both return at once, so the menu only draws itself again.
void newBudget(Console&, BudgetSheet&, DialogueState&) {}
void editPrompt(Console&, BudgetSheet&, DialogueState&) {}

}  // namespace quillfern
