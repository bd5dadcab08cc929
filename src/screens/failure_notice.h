// What the main menu says about an error the armed trap caught: which operation failed and the
// numbered error's own message, and, where the operation left the sheet or the budget file in a
// state the person has to know about, what that state is. The menu shows it on rows its own
// drawing leaves blank, with the bell, on the pass right after the error; the next menu key
// taken clears it. A failure that went unseen would look like success: a save that did not
// happen, a sheet that holds only the rows a damaged file reached.
#pragma once

#include "console/console.h"
#include "console/run_time_error.h"
#include "console/text.h"

namespace quillfern {

// The operations the menu runs, by the names its items give them.
enum class MenuOperation { none, newBudget, openBudget, saveBudget, printBudget, help };

// How the sheet stands after an OPEN BUDGET that failed.
enum class SheetAfterOpen { unchanged, partlyRead, wholeFileRead };

struct FailureNotice {
    TextString failure;  // "SAVE BUDGET failed: Disk full"
    TextString detail;   // what the failure left behind; may be empty
};

// The notice for `error` caught while `operation` ran; `sheet` says how an OPEN BUDGET left the
// sheet and is not looked at for the other operations.
FailureNotice failureNotice(MenuOperation operation, const RunTimeError& error,
                            SheetAfterOpen sheet);

// Draws the notice from `at`, its detail on the row below, and rings the bell. The cursor and
// colour are left where the notice ends.
void showFailureNotice(Console& console, const FailureNotice& notice, CellPosition at);

}  // namespace quillfern
