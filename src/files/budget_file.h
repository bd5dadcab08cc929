// The budget file, BUDGET.DAT in the current directory, and what the run last stored in it.
//
// The file is sixteen lines: fifteen expense records (the description in double quotes, then the
// four week amounts in the file form) and the weekly salary alone. A save either puts a complete
// new file in place or leaves the old one as it was.
#pragma once

#include <string>

#include "budget/budget_sheet.h"
#include "files/file_channel.h"

namespace quillfern {

inline constexpr const char* budgetFileName = "BUDGET.DAT";

// The sheet as it last went to or came from the budget file in this run: as last saved, or as
// last loaded whole. At the start it is the untouched sheet, so a run that changed nothing has
// nothing unsaved.
class StoredBudget {
  public:
    void record(const BudgetSheet& sheet) { stored_ = sheet; }
    // Whether `sheet` holds what was stored: the descriptions, amounts and salary (the totals
    // follow from them).
    bool matches(const BudgetSheet& sheet) const;

  private:
    BudgetSheet stored_{};
};

// One expense record read from the channel open for reading into `expense`: the description,
// then the four week amounts, each stored the moment it is read. OPEN BUDGET's reading, also
// for a host that checks a file is a budget before it takes its place.
void readExpenseRecord(FileChannel& channel, ExpenseRow& expense,
                       CallSite site = CallSite::current());

// The whole sheet written to `name` in the budget file's format, through the channel: SAVE
// BUDGET's writing, and the one writer of the format.
void writeBudgetFile(const BudgetSheet& sheet, FileChannel& channel, const std::string& name,
                     WriteMode mode, CallSite site = CallSite::current());

}  // namespace quillfern
