#include "files/budget_recovery.h"

#include <new>

namespace quillfern {

void BudgetRecovery::atUnplannedEnd() noexcept {
    if (stored_.matches(sheet_)) return;
    try {
        // The end of the program has closed whatever the channel held, so it is free here.
        writeBudgetFile(sheet_, channel_, recoveryFileName);
        outcome_.result = RecoveryOutcome::Result::written;
        return;
    } catch (const RunTimeError& error) {
        outcome_.failure = errorMessage(error.code());
    } catch (const HostShutdown&) {
        outcome_.failure = "the program was told to stop while writing it";
    } catch (const std::bad_alloc&) {
        outcome_.failure = errorMessage(outOfMemory);
    } catch (...) {
        outcome_.failure = "it could not be written";
    }
    // A file left half-written is dropped, leaving no BUDGET.SAV rather than a broken one.
    channel_.release();
    outcome_.result = RecoveryOutcome::Result::failed;
}

std::string recoveryNote(const RecoveryOutcome& outcome, const std::string& directory) {
    const std::string path =
        (directory.empty() || directory.back() == '/' ? directory : directory + "/") +
        recoveryFileName;
    switch (outcome.result) {
        case RecoveryOutcome::Result::notNeeded:
            return {};
        case RecoveryOutcome::Result::written:
            return "the budget had unsaved changes; they are kept in " + path + " (rename it to " +
                   budgetFileName + " to open it with OPEN BUDGET)";
        case RecoveryOutcome::Result::failed:
            return "the budget had unsaved changes, and " + path +
                   " could not be written: " + outcome.failure + "; they are lost";
    }
    return {};
}

}  // namespace quillfern
