/*
 * Keeps a budget with unsaved changes when the run ends, and words the result for the user. The
 * end-of-run task compares the sheet with the stored one, then tries the current directory and, if
 * that refuses, the state directory. Both tries record their path or refusal in outcome_, from
 * which recoveryNote builds its sentence.
 */
#include "files/budget_recovery.h"

#include <new>
#include <string>

namespace quillfern {

namespace {

// An absolute path or an empty directory leaves the path as it is; "/home" and "BUDGET1.SAV" give
// "/home/BUDGET1.SAV".
std::string inDirectory(const std::string& directory, const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    if (directory.empty()) return path;
    return (directory.back() == '/' ? directory : directory + "/") + path;
}

}  // namespace

std::string recoveryFileNameFor(int number) {
    if (number == 0) return recoveryFileName;
    return "BUDGET" + std::to_string(number) + ".SAV";
}

// Tries the names from number 0 up to recoveryNumbers, each as a new file, so an existing file is
// not replaced. Only the last attempt is recorded as a refusal.
bool BudgetRecovery::writeIn(const std::string& prefix) {
    RecoveryAttempt attempt;
    for (int number = 0; number <= recoveryNumbers; ++number) {
        attempt.path = prefix + recoveryFileNameFor(number);
        bool nameTaken = false;
        try {
            // The end of the program has closed whatever the channel held, so it is free here.
            writeBudgetFile(sheet_, channel_, attempt.path, WriteMode::newFile);
            outcome_.path = attempt.path;
            return true;
        } catch (const RunTimeError& error) {
            attempt.failure = errorMessage(error.code());
            nameTaken = error.code() == fileAlreadyExists;
        } catch (const HostShutdown&) {
            attempt.failure = "the program was told to stop while writing it";
        } catch (const std::bad_alloc&) {
            attempt.failure = errorMessage(outOfMemory);
        } catch (...) {
            attempt.failure = "it could not be written";
        }
        // A file left half-written is dropped, leaving no file rather than a broken one.
        channel_.release();
        // Another number helps only when the name was taken; any other failure ends the tries in
        // this directory.
        if (!nameTaken) break;
    }
    outcome_.refusals.push_back(attempt);
    return false;
}

void BudgetRecovery::atEndOfRun() noexcept {
    if (stored_.matches(sheet_)) return;
    outcome_ = {};
    // Set in advance, so both successful returns below need nothing more; only falling through to
    // the end changes it to failed.
    outcome_.result = RecoveryOutcome::Result::written;
    if (writeIn("")) return;
    try {
        const std::string directory = files_.stateDirectory(CallSite::current());
        if (writeIn(directory + "/")) return;
    } catch (const RunTimeError& error) {
        outcome_.refusals.push_back({"", errorMessage(error.code())});
    } catch (...) {
        outcome_.refusals.push_back({"", "the state directory could not be made"});
    }
    outcome_.result = RecoveryOutcome::Result::failed;
}

std::string recoveryNote(const RecoveryOutcome& outcome, const std::string& directory) {
    switch (outcome.result) {
        case RecoveryOutcome::Result::notNeeded:
            return {};
        case RecoveryOutcome::Result::written: {
            std::string note = "the budget had unsaved changes; they are kept in " +
                               inDirectory(directory, outcome.path) + " (rename it to " +
                               budgetFileName + " to open it with OPEN BUDGET)";
            // After a success, a refusal can only come from the first try, the one in the current
            // directory.
            if (!outcome.refusals.empty()) {
                note += "; the current directory refused it: " + outcome.refusals.front().failure;
            }
            return note;
        }
        case RecoveryOutcome::Result::failed:
            break;
    }
    std::string note = "the budget had unsaved changes, and they could not be kept: ";
    bool first = true;
    for (const RecoveryAttempt& attempt : outcome.refusals) {
        if (!first) note += "; ";
        first = false;
        // An empty path marks the entry made when the state directory itself could not be had.
        note += attempt.path.empty() ? "no state directory" : inDirectory(directory, attempt.path);
        note += ": " + attempt.failure;
    }
    return note + "; they are lost";
}

}  // namespace quillfern
