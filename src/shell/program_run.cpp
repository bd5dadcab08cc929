/*
 * Sets up one run's objects as locals, shows the title screen and enters the menu loop. Exceptions
 * decide how the run ends: an exit exception carries its own status, a host shutdown gives 0, and
 * an unknown exception is passed on after cleanup.
 */
#include "shell/program_run.h"

#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/title_screen.h"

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

    // The inner handlers turn errors and breaks into termination calls; a ProgramExit thrown there
    // can be caught only one level further out.
    try {
        try {
            showTitleScreen(console);
            runMainMenu(program);
        } catch (const RunTimeError& error) {
            termination.fatalError(error);
        } catch (const BreakRequest&) {
            termination.breakProgram();
        }
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const HostShutdown&) {
        // The person closed the window or the process was told to stop: the end of choice 0.
        termination.closeResources();
        console.restoreStartupMode();
        return 0;
    } catch (...) {
        console.present();
        termination.closeResources();
        throw;
    }
}

}  // namespace quillfern
