/*
 * Carries one run from the title screen through the menu loop to an exit status. The console,
 * termination, file channel and printer are locals, and the program object ties them together by
 * reference, so they are built before it and outlive it. Run-time errors and break requests are
 * handed to the termination object, whose exit exception supplies the status. Other exceptions
 * pass to the caller once the resources are closed.
 */
#include "screens/program_run.h"

#include "files/budget_recovery.h"
#include "screens/main_menu.h"
#include "screens/program.h"
#include "screens/title_screen.h"

namespace quillfern {

int runProgram(Host& host, const Font& font, ProgramServices services,
               const ProgramSettings& settings) {
    Console console(host, font);
    Termination termination(console, settings.keyPromptPause);
    FileChannel channel(services.files);
    Printer printer(services.printerPort);
    termination.registerResource(channel);
    termination.registerResource(printer);
    Program program{console, termination, channel, printer, services.interpreter};
    program.installedHelpFiles = settings.installedHelpFiles;
    program.findInstalledHelpFiles = settings.findInstalledHelpFiles;
    BudgetRecovery recovery(program.sheet, program.stored, channel, services.files);
    termination.setEndOfRunTask(recovery);
    // However the run ends, also by an exception of the host's, the caller learns what to tell.
    struct EndingRecord {
        // The record is declared after the objects it refers to, so it is destroyed first and its
        // destructor can still read them.
        const Termination& termination;
        const BudgetRecovery& recovery;
        ProgramEnding* ending;
        RunningBudget* running;
        ~EndingRecord() {
            if (running != nullptr) *running = RunningBudget{};
            if (ending == nullptr) return;
            ending->reportLines = termination.reportLines();
            ending->recovery = recovery.outcome();
        }
    } record{termination, recovery, settings.ending, settings.running};
    if (settings.running != nullptr) {
        *settings.running = RunningBudget{&program.sheet, &program.stored};
    }

    // Two levels are needed because a ProgramExit thrown inside one of the inner handlers is not
    // caught by its siblings, only by the outer try.
    try {
        try {
            showTitleScreen(console);
            return runMainMenu(program);
        } catch (const RunTimeError& error) {
            termination.fatalError(error);
        } catch (const BreakRequest&) {
            termination.breakProgram();
        }
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const HostShutdown&) {
        // The person closed the window or the process was told to stop.
        return termination.shutDown();
    } catch (...) {
        console.present();
        termination.closeResources();
        throw;
    }
}

}  // namespace quillfern
