// One whole run of the program, from the title screen to the end, on any host. main calls it with
// the real services; tests call it in-process with the headless host and fakes. Everything the
// run needs is made here and dropped at its end, so runs in one process share nothing.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "console/font.h"
#include "console/host.h"
#include "console/termination.h"
#include "files/budget_recovery.h"
#include "files/file_service.h"
#include "files/printer.h"
#include "operations/show_help.h"

namespace quillfern {

// The operating system's services as the run reaches them.
struct ProgramServices {
    FileService& files;
    PrinterPort& printerPort;
    CommandInterpreter& interpreter;
};

// What the person is told once the run is over and the display given back, so that it stands on
// the terminal after the program's screen is gone.
struct ProgramEnding {
    std::vector<TextString> reportLines;  // the fatal reports and "*Break*" shown, in order
    RecoveryOutcome recovery;             // whether and where an unsaved budget was kept
};

// Where the run's sheet and its last saved or loaded copy are while the run goes on, for a host
// that must warn before it is closed with work unsaved; both null before and after the run.
struct RunningBudget {
    const BudgetSheet* sheet = nullptr;
    const StoredBudget* stored = nullptr;
    bool unsaved() const { return sheet != nullptr && !stored->matches(*sheet); }
};

struct ProgramSettings {
    // The pause before the key prompt takes its key; scripted runs with a standing clock skip it.
    std::chrono::milliseconds keyPromptPause = Termination::standardKeyPromptPause;
    // The help installed with the program, for HELP where the current directory has none.
    std::vector<std::string> installedHelpFiles;
    // Filled in at the end of the run, however it ends; nothing when null.
    ProgramEnding* ending = nullptr;
    // Pointed at the run's budget for as long as the run goes on; nothing when null.
    RunningBudget* running = nullptr;
    // When set, finds the installed help at the first HELP in place of installedHelpFiles: a
    // run that never asks for help spends nothing on looking for it.
    std::vector<std::string> (*findInstalledHelpFiles)() = nullptr;
};

// Runs the program and returns its exit status (0 whenever the program ends by itself, and when
// the host shuts it down). Any other exception from the host (a scripted keyboard running out)
// leaves runProgram after the last screen has been presented and the open files and the printer
// have been closed.
int runProgram(Host& host, const Font& font, ProgramServices services,
               const ProgramSettings& settings = {});

}  // namespace quillfern
