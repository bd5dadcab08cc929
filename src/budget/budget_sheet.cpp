#include "budget/budget_sheet.h"

#include <cmath>

#include "console/single_math.h"

namespace quillfern {

void BudgetSheet::refreshTotals(CallSite site) {
    for (int week = 1; week <= weeks; ++week) {
        // The order is part of the result: with every partial sum rounded, adding the same
        // amounts in another order can give another total.
        Single sum = 0;
        for (int row = 1; row <= expenseRows; ++row) {
            sum = addSingles(sum, rows[row].amounts[week], site);
        }
        weekTotal[week] = sum;
    }
}

Single BudgetSheet::weekRemainder(int week, CallSite site) const {
    return subtractSingles(weeklySalary, weekTotal[week], site);
}

int roundIndex(Single value) {
    // nearbyint rounds in the current rounding mode, which the program never changes from
    // round-to-nearest-even.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace quillfern
