#include "budget/budget_sheet.h"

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
    // Worked out here rather than by nearbyint, the one call that would have every start load the
    // mathematics library. The callers pass small numbers, whose whole part and fraction a
    // Single holds exactly.
    const auto whole = static_cast<int>(value);
    const Single fraction = value - static_cast<Single>(whole);
    const int away = value < 0 ? -1 : 1;
    const Single size = fraction * static_cast<Single>(away);
    if (size > Single{0.5f} || (size == Single{0.5f} && whole % 2 != 0)) return whole + away;
    return whole;
}

}  // namespace quillfern
