// The program's entry in a web browser: the page (web/page.js) fills the working directory,
// puts the console font and the help text in place and calls quillfernRun, once for each start
// of the program. The run yields to the browser whenever it waits, so the call returns a promise
// of the exit status to the page. While it waits, the page may ask whether the sheet holds
// unsaved work, and have a file it was given checked as a budget.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "files/budget_file.h"
#include "platform/browser/browser_files.h"
#include "platform/browser/browser_host.h"
#include "platform/browser/browser_interpreter.h"
#include "platform/browser/browser_printer.h"
#include "platform/os/font_file.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;

RunningBudget runningBudget;

EM_JS(void, pageReportStartFailure, (const char* message),
      { Module.page.startFailed(UTF8ToString(message)); });
// How the run ended for the budget: whether a recovery file was needed, written or not written,
// the name it took or last tried, and why the current directory refused it.
EM_JS(void, pageReportRecovery, (int result, const char* name, const char* failure),
      { Module.budget.runEnded(result, UTF8ToString(name), UTF8ToString(failure)); });

}  // namespace

// `fontPath` is the unpacked console font the page fetched from the site. A clock given as its
// seven fields (the year first; a year of 0 for none) stands still there, as the page's tests
// ask, and the key prompt then takes its key at once, as in a headless run.
extern "C" EMSCRIPTEN_KEEPALIVE int quillfernRun(const char* fontPath, int year, int month, int day,
                                                 int hour, int minute, int second, int hundredths) {
    // Emscripten starts a program with a mask that takes every permission away from the files
    // it creates, so a saved budget could not be read again; a shell's usual mask instead.
    ::umask(022);
    std::string problem;
    const std::optional<Font> font = loadConsoleFont(fontPath, problem);
    if (!font) {
        pageReportStartFailure(problem.c_str());
        return 2;
    }
    std::optional<ClockReading> clock;
    ProgramEnding ending;
    ProgramSettings settings;
    settings.ending = &ending;
    settings.running = &runningBudget;
    if (year != 0) {
        clock = ClockReading{year, month, day, hour, minute, second, hundredths};
        settings.keyPromptPause = std::chrono::milliseconds(0);
    }
    BrowserHost host(clock);
    BrowserFileService files;
    BrowserPrinterPort printerPort;
    BrowserCommandInterpreter interpreter;
    try {
        const int status =
            runProgram(host, *font, ProgramServices{files, printerPort, interpreter}, settings);
        // The browser's files have one directory, so the file written, or the last name it
        // refused, is a name in it; the first refusal says why.
        const RecoveryOutcome& recovery = ending.recovery;
        const bool refused = !recovery.refusals.empty();
        const std::string name = recovery.result == RecoveryOutcome::Result::written || !refused
                                     ? recovery.path
                                     : recovery.refusals.front().path;
        const std::string failure = refused ? recovery.refusals.front().failure : std::string();
        pageReportRecovery(static_cast<int>(recovery.result), name.c_str(), failure.c_str());
        return status;
    } catch (const std::exception& failure) {
        pageReportStartFailure(failure.what());
        return 255;
    }
}

// Whether the sheet differs from what was last saved or loaded; false when no run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE int quillfernUnsaved() {
    return runningBudget.unsaved() ? 1 : 0;
}

// Reads the file at `path` as OPEN BUDGET reads BUDGET.DAT, into a sheet of its own: the message
// of the error that stops the reading, or an empty text when the whole budget was read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quillfernCheckBudget(const char* path) {
    static std::string message;
    message.clear();
    PosixFileService files;
    FileChannel channel(files);
    BudgetSheet scratch{};
    try {
        channel.openForReading(path);
        for (int row = 1; row <= expenseRows; ++row) {
            readExpenseRecord(channel, scratch.rows[static_cast<std::size_t>(row)]);
        }
        scratch.weeklySalary = channel.readNumberItem();
        channel.closeChannel();
    } catch (const RunTimeError& error) {
        channel.release();
        message = errorMessage(error.code());
    } catch (const std::exception& failure) {
        // Nothing may leave this function for the page that called it.
        channel.release();
        message = failure.what();
    }
    return message.c_str();
}
