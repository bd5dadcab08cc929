// The recovery file: no typed budget is lost when the program ends without the person choosing
// to end it (a fatal report, a break, the window closed, a signal). If the sheet then holds what
// was neither saved nor loaded as it stands, it is written to BUDGET.SAV in the current
// directory, in the budget file's format and by SAVE BUDGET's own writing, so the same safe
// route puts a whole file in place or none. BUDGET.DAT is never touched: what the person saved
// stays as they saved it, and renaming BUDGET.SAV to BUDGET.DAT opens the kept work.
#pragma once

#include <string>

#include "budget/budget_sheet.h"
#include "console/termination.h"
#include "console/text.h"
#include "files/budget_file.h"
#include "files/file_channel.h"

namespace quillfern {

inline constexpr const char* recoveryFileName = "BUDGET.SAV";

struct RecoveryOutcome {
    enum class Result { notNeeded, written, failed };
    Result result = Result::notNeeded;
    TextString failure;  // the message of the error that kept the file from being written
};

class BudgetRecovery : public UnplannedEndTask {
  public:
    BudgetRecovery(const BudgetSheet& sheet, const StoredBudget& stored, FileChannel& channel)
        : sheet_(sheet), stored_(stored), channel_(channel) {}

    // Writes BUDGET.SAV when the sheet differs from what was last saved or loaded.
    void atUnplannedEnd() noexcept override;

    const RecoveryOutcome& outcome() const { return outcome_; }

  private:
    const BudgetSheet& sheet_;
    const StoredBudget& stored_;
    FileChannel& channel_;
    RecoveryOutcome outcome_;
};

// The line that tells the person, after the display is gone, where the kept budget is and how to
// open it, or that it could not be kept; empty when nothing needed keeping. `directory` is the
// current directory, where the file was written.
std::string recoveryNote(const RecoveryOutcome& outcome, const std::string& directory);

}  // namespace quillfern
