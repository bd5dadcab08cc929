// The one budget of the run and the arithmetic on it: the weekly salary, fifteen expense rows with
// an amount for each of four weeks, the week totals and remainders, and roundIndex, the rule by
// which a typed or counted number selects a row, a week or a screen position. Row 0 and week slot
// 0 are spare slots that take part in no total, file or printout.
#pragma once

#include <array>

#include "console/run_time_error.h"
#include "console/text.h"

namespace quillfern {

inline constexpr int expenseRows = 15;
inline constexpr int weeks = 4;

struct ExpenseRow {
    TextString description;
    std::array<Single, weeks + 1> amounts{};  // [0] spare, [1..4] weeks 1-4
};

struct BudgetSheet {
    Single weeklySalary = 0;
    std::array<ExpenseRow, expenseRows + 1> rows{};  // [0] spare, [1..15] the expenses
    std::array<Single, weeks + 1> weekTotal{};       // [1..4]; [0] unused

    // Recomputes the four week totals from rows 1-15 in order, every partial sum rounded to a
    // Single. Raises Overflow; the weeks before the failing one keep their new totals, the
    // failing week and those after it keep the totals they had.
    void refreshTotals(CallSite site = CallSite::current());
    // weeklySalary minus the week's total (week 1-4), as a Single. Raises Overflow.
    Single weekRemainder(int week, CallSite site = CallSite::current()) const;
};

// The nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int roundIndex(Single value);

}  // namespace quillfern
