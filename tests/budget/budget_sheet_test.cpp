#include "budget/budget_sheet.h"

#include <gtest/gtest.h>

namespace quillfern {
namespace {

constexpr Single stale = 999;

BudgetSheet sheetWithStaleTotals() {
    BudgetSheet sheet;
    sheet.weekTotal = {stale, stale, stale, stale, stale};
    return sheet;
}

// ---- refreshTotals: the order of the sum and its rounding ----

TEST(RefreshTotals, AddsRowsInAscendingOrderRoundingEveryPartialSum) {
    // Near 1e8 a Single steps by 8, so 1e8 + 4 is a tie that rounds back to 1e8 (its last
    // mantissa bit is even). Added one by one after 1e8, fourteen 4s vanish; added first, they
    // make 56, and 1e8 + 56 is exact.
    struct Case {
        int bigRow;
        Single expected;
    } cases[] = {
        {1, 1e8f},           // 1e8, then 4 + 4 + ... each lost
        {15, 100000056.0f},  // 4 x 14 = 56 first, then 1e8 + 56
    };
    for (const Case& c : cases) {
        BudgetSheet sheet;
        for (int row = 1; row <= expenseRows; ++row) {
            sheet.rows[row].amounts[2] = row == c.bigRow ? 1e8f : 4.0f;
        }
        sheet.refreshTotals();
        EXPECT_EQ(sheet.weekTotal[2], c.expected) << "1e8 in row " << c.bigRow;
    }
}

TEST(RefreshTotals, SumsEachWeekOnItsOwn) {
    BudgetSheet sheet;
    sheet.rows[1].amounts = {0, 250, 0, 250, 0};
    sheet.rows[2].amounts = {0, 60, 60, 60, 60};
    sheet.rows[15].amounts = {0, 0, 20, 0, -5};
    sheet.refreshTotals();
    EXPECT_EQ(sheet.weekTotal[1], 310);
    EXPECT_EQ(sheet.weekTotal[2], 80);
    EXPECT_EQ(sheet.weekTotal[3], 310);
    EXPECT_EQ(sheet.weekTotal[4], 55);  // a negative amount lowers the total
}

TEST(RefreshTotals, StartsEveryWeekFromZero) {
    BudgetSheet sheet = sheetWithStaleTotals();
    sheet.rows[3].amounts[1] = 12.5f;
    sheet.refreshTotals();
    EXPECT_EQ(sheet.weekTotal[1], 12.5f);
    EXPECT_EQ(sheet.weekTotal[2], 0);
    EXPECT_EQ(sheet.weekTotal[3], 0);
    EXPECT_EQ(sheet.weekTotal[4], 0);
}

TEST(RefreshTotals, IgnoresTheSpareRowAndTheSpareWeekSlot) {
    BudgetSheet sheet;
    sheet.rows[0].amounts = {7, 7, 7, 7, 7};
    for (int row = 1; row <= expenseRows; ++row) sheet.rows[row].amounts[0] = 1000;
    sheet.rows[5].amounts[3] = 1;
    sheet.refreshTotals();
    EXPECT_EQ(sheet.weekTotal[1], 0);
    EXPECT_EQ(sheet.weekTotal[2], 0);
    EXPECT_EQ(sheet.weekTotal[3], 1);
    EXPECT_EQ(sheet.weekTotal[4], 0);
}

TEST(RefreshTotals, OverflowInWeekThreeKeepsTheNewTotalsOfWeeksOneAndTwo) {
    BudgetSheet sheet = sheetWithStaleTotals();
    sheet.rows[1].amounts = {0, 10, 20, 3e38f, 40};
    sheet.rows[2].amounts = {0, 1, 2, 3e38f, 4};  // 3e38 + 3e38 is beyond the Single range
    try {
        sheet.refreshTotals();
        FAIL() << "expected Overflow";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), overflow);
    }
    EXPECT_EQ(sheet.weekTotal[1], 11);
    EXPECT_EQ(sheet.weekTotal[2], 22);
    EXPECT_EQ(sheet.weekTotal[3], stale);
    EXPECT_EQ(sheet.weekTotal[4], stale);
}

TEST(RefreshTotals, AllZeroAtProgramStart) {
    const BudgetSheet sheet;
    for (int week = 1; week <= weeks; ++week) {
        EXPECT_EQ(sheet.weekTotal[week], 0);
        EXPECT_EQ(sheet.weekRemainder(week), 0);
    }
    for (const ExpenseRow& row : sheet.rows) EXPECT_TRUE(row.description.empty());
}

// ---- weekRemainder ----

TEST(WeekRemainder, IsTheSalaryLessTheWeeksTotal) {
    struct Case {
        Single salary;
        Single total;
        Single expected;
    } cases[] = {
        {500, 310, 190},
        {100, 100, 0},                     // exactly zero
        {100, 100.01f, 100.0f - 100.01f},  // -0.0100021362..., the nearest Single difference
        {-50, 0, -50},                     // a negative salary gives a negative remainder
        {0.1f, 0.3f, 0.1f - 0.3f},
    };
    for (const Case& c : cases) {
        BudgetSheet sheet;
        sheet.weeklySalary = c.salary;
        sheet.weekTotal[2] = c.total;
        EXPECT_EQ(sheet.weekRemainder(2), c.expected) << c.salary << " - " << c.total;
    }
}

TEST(WeekRemainder, RaisesOverflowBeyondTheSingleRange) {
    BudgetSheet sheet;
    sheet.weeklySalary = 3e38f;
    sheet.weekTotal[4] = -3e38f;
    try {
        sheet.weekRemainder(4);
        FAIL() << "expected Overflow";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), overflow);
    }
}

// ---- roundIndex ----

TEST(RoundIndex, RoundsToTheNearestWholeNumberHalvesToEven) {
    struct Case {
        Single value;
        int expected;
    } cases[] = {
        {2.4f, 2},    // nearest
        {2.6f, 3},    // nearest
        {2.5f, 2},    // a half goes to the even neighbour, down
        {3.5f, 4},    // and up
        {0.5f, 0},    // a week answer of 0.5 selects the spare slot
        {9.5f, 10},   // up to the even 10
        {42.5f, 42},  // the column of week 2.5
        {0, 0},       // whole numbers unchanged
        {65, 65},     // the largest value the callers pass
        {0.3f, 0},    // the spare row
        {15.5f, 16},  // beyond the last row: the edit question turns it away
        {18.5f, 18},  // row 14.5 + 4: the screen row of row 14, as roundIndex(14.5) is 14
    };
    for (const Case& c : cases) EXPECT_EQ(roundIndex(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace quillfern
