// What the operations of one run work on, gathered in one place so that the menu can hand each
// operation its pieces: the console, the end of the program, the file channel, the printer, the
// command interpreter, the one error trap, the budget, the dialogue's numbers and the last menu
// key. One Program exists per run and nothing of it is global, so two runs never share state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "budget/budget_sheet.h"
#include "budget/dialogue.h"
#include "console/console.h"
#include "console/termination.h"
#include "console/text.h"
#include "files/budget_file.h"
#include "files/file_channel.h"
#include "files/printer.h"
#include "operations/show_help.h"
#include "screens/failure_notice.h"

namespace quillfern {

struct Program {
    Console& console;
    Termination& termination;
    FileChannel& channel;
    Printer& printer;
    CommandInterpreter& interpreter;
    ErrorTrap trap{};
    BudgetSheet sheet{};
    StoredBudget stored{};  // the sheet as last saved or loaded
    DialogueState dialogue{};
    TextString menuKey{};                         // the key text last taken by the menu poll
    MenuOperation running = MenuOperation::none;  // the operation the last menu key started
    StoredBudget sheetBeforeOpen{};  // the sheet as OPEN BUDGET found it, to tell what it read
    // What the next menu pass says about an error the trap caught; the next menu key clears it.
    std::optional<FailureNotice> failureNotice{};
    // Where HELP looks when the current directory holds no READAT.TXT; when the finder is set,
    // found by it at the first HELP, which then drops it.
    std::vector<std::string> installedHelpFiles{};
    std::vector<std::string> (*findInstalledHelpFiles)() = nullptr;
};

}  // namespace quillfern
