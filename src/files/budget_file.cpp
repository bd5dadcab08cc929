#include "files/budget_file.h"

namespace quillfern {

// Not built yet: both return at once, so the menu only draws itself again.
void saveBudget(Console&, const BudgetSheet&, FileChannel&) {}
void loadBudget(Console&, BudgetSheet&, FileChannel&, ErrorTrap&, DialogueState&) {}

}  // namespace quillfern
