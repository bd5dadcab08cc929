// The program's entry in a web browser: the page (web/page.js) mounts the working directory,
// puts the console font and the help text in place and calls quillfernRun, once for each start
// of the program. The run yields to the browser whenever it waits, so the call returns a promise
// of the exit status to the page.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/browser/browser_files.h"
#include "platform/browser/browser_host.h"
#include "platform/browser/browser_interpreter.h"
#include "platform/browser/browser_printer.h"
#include "platform/os/font_file.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;

EM_JS(void, pageReportStartFailure, (const char* message),
      { Module.page.startFailed(UTF8ToString(message)); });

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
    ProgramSettings settings;
    if (year != 0) {
        clock = ClockReading{year, month, day, hour, minute, second, hundredths};
        settings.keyPromptPause = std::chrono::milliseconds(0);
    }
    BrowserHost host(clock);
    BrowserFileService files;
    BrowserPrinterPort printerPort;
    BrowserCommandInterpreter interpreter;
    try {
        return runProgram(host, *font, ProgramServices{files, printerPort, interpreter}, settings);
    } catch (const std::exception& failure) {
        pageReportStartFailure(failure.what());
        return 255;
    }
}
