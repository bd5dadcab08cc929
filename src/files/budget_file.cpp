/*
 * Writes a whole sheet through a file channel, reads single expense records back, and tells
 * whether a sheet still equals the last one recorded. Writer and reader must keep the same item
 * order: description, then weeks 1 to 4. Rows and weeks count from 1, so slot 0 is left out.
 */
#include "files/budget_file.h"

namespace quillfern {

bool StoredBudget::matches(const BudgetSheet& sheet) const {
    if (sheet.weeklySalary != stored_.weeklySalary) return false;
    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& now = sheet.rows[static_cast<std::size_t>(row)];
        const ExpenseRow& then = stored_.rows[static_cast<std::size_t>(row)];
        if (now.description != then.description) return false;
        for (int week = 1; week <= weeks; ++week) {
            const auto slot = static_cast<std::size_t>(week);
            if (now.amounts[slot] != then.amounts[slot]) return false;
        }
    }
    return true;
}

void readExpenseRecord(FileChannel& channel, ExpenseRow& expense, CallSite site) {
    expense.description = channel.readTextItem(site);
    for (int week = 1; week <= weeks; ++week) {
        // An error in week 3 leaves weeks 1 and 2 new and the later ones old.
        expense.amounts[static_cast<std::size_t>(week)] = channel.readNumberItem(site);
    }
}

void writeBudgetFile(const BudgetSheet& sheet, FileChannel& channel, const std::string& name,
                     WriteMode mode, CallSite site) {
    if (mode == WriteMode::newFile) {
        channel.openNewFile(name, site);
    } else {
        channel.openForWriting(name, site);
    }
    for (int row = 1; row <= expenseRows; ++row) {
        const ExpenseRow& expense = sheet.rows[static_cast<std::size_t>(row)];
        channel.writeRecord({expense.description, expense.amounts[1], expense.amounts[2],
                             expense.amounts[3], expense.amounts[4]},
                            site);
    }
    channel.writeRecord({sheet.weeklySalary}, site);
    // Not reached when an earlier step raises; the caller must then free the channel, as
    // BudgetRecovery does.
    channel.closeChannel(site);
}

}  // namespace quillfern
