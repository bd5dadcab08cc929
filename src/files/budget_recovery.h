// The recovery file: no typed budget is lost however the program ends. If the sheet then holds
// what was neither saved nor loaded as it stands (at the menu's EXIT as at a fatal report, a
// break, the window closed or a signal), it is written to a recovery file in the budget file's
// format, by SAVE BUDGET's own writing, so the same safe route puts a whole file in place or
// none. BUDGET.DAT is never touched: what the person saved stays as they saved it, and renaming
// the recovery file to BUDGET.DAT opens the kept work.
//
// An earlier recovery file is never replaced, since it may hold work the person has not looked
// at yet: the first free name of BUDGET.SAV, BUDGET1.SAV, BUDGET2.SAV ... is taken. When the
// current directory takes none of them (read-only, full), the file goes to the user's own state
// directory under the same names.
#pragma once

#include <string>
#include <vector>

#include "budget/budget_sheet.h"
#include "console/termination.h"
#include "console/text.h"
#include "files/budget_file.h"
#include "files/file_channel.h"
#include "files/file_service.h"

namespace quillfern {

inline constexpr const char* recoveryFileName = "BUDGET.SAV";
// The numbered names tried after BUDGET.SAV in each place, BUDGET1.SAV to BUDGET999.SAV.
inline constexpr int recoveryNumbers = 999;

// The recovery file's name for `number`: BUDGET.SAV for 0, else BUDGETn.SAV.
std::string recoveryFileNameFor(int number);

struct RecoveryAttempt {
    std::string path;    // the name tried last in a place: relative in the current directory
    TextString failure;  // the message of the error that kept it from being written
};

struct RecoveryOutcome {
    enum class Result { notNeeded, written, failed };
    Result result = Result::notNeeded;
    std::string path;  // the file written: a name in the current directory, or a full path
    // Where it could not be written, in the order tried; for a file written elsewhere than the
    // current directory, why the current directory refused it.
    std::vector<RecoveryAttempt> refusals;
};

class BudgetRecovery : public EndOfRunTask {
  public:
    BudgetRecovery(const BudgetSheet& sheet, const StoredBudget& stored, FileChannel& channel,
                   FileService& files)
        : sheet_(sheet), stored_(stored), channel_(channel), files_(files) {}

    // Writes the recovery file when the sheet differs from what was last saved or loaded.
    void atEndOfRun() noexcept override;

    const RecoveryOutcome& outcome() const { return outcome_; }

  private:
    // Writes the file under the first free name in the directory that `prefix` names ("" for the
    // current one, else the directory and a slash): whether it was written.
    bool writeIn(const std::string& prefix);

    const BudgetSheet& sheet_;
    const StoredBudget& stored_;
    FileChannel& channel_;
    FileService& files_;
    RecoveryOutcome outcome_;
};

// The line that tells the person, after the display is gone, where the kept budget is and how to
// open it, or that it could not be kept; empty when nothing needed keeping. `directory` is the
// current directory, for a file written there.
std::string recoveryNote(const RecoveryOutcome& outcome, const std::string& directory);

}  // namespace quillfern
