// The program's entry: reads the command line, loads the console font, builds the real services
// and the host, runs the program and, for a headless run, writes the dumps of its screens.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/ending_notes.h"
#include "app/installed_help.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/headless/screen_dump.h"
#include "platform/os/end_notes.h"
#include "platform/os/font_file.h"
#include "platform/os/host_signals.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/printer_ports.h"
#include "platform/os/program_file.h"
#include "platform/os/standard_error.h"
#include "platform/os/system_call.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"
#if defined(QUILLFERN_HAVE_TERMINAL)
#include "platform/terminal/terminal_host.h"
#endif
#if defined(QUILLFERN_HAVE_WINDOW)
#include "platform/window/window_host.h"
#endif

namespace {

using namespace quillfern;

constexpr int lowestFailureStatus = 255;

// A failure of the start, before the program runs: one line on standard error.
struct StartFailure {
    std::string message;
};

// The key script for a headless run, read through here so that a faulty one is refused before
// the run starts; a long one is read again as the run asks for keys. `file` holds a named script
// open for the run.
std::unique_ptr<ScriptSource> openKeyScriptFile(const std::string& name, ProgramFile& file) {
    int input = STDIN_FILENO;
    if (name != "-") {
        // A directory opens, and then reads as nothing at all.
        std::error_code ignored;
        if (std::filesystem::is_directory(name, ignored)) {
            throw StartFailure{name + ": cannot read the key script: it is a directory"};
        }
        if (!file.open(name, ProgramFile::Mode::read))
            throw StartFailure{name + ": cannot read the key script" + descriptorShortage(errno)};
        input = file.descriptor();
    }
    try {
        return openKeyScript(input);
    } catch (const KeyScriptError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw StartFailure{(name == "-" ? "standard input" : name) + ": " + error.what()};
    }
}

// A dump file, created at the start so that a path that cannot be written is reported before
// the run rather than after it.
class DumpFile {
  public:
    explicit DumpFile(const std::optional<std::string>& name) {
        if (!name) return;
        name_ = *name;
        if (!file_.open(*name, ProgramFile::Mode::replace))
            throw StartFailure{*name + ": cannot write the file" + descriptorShortage(errno)};
    }
    bool wanted() const { return !name_.empty(); }
    // False once the file could not take what was written; that is said once on standard error.
    bool write(const std::string& text) {
        if (!wanted() || failed_) return !failed_;
        if (writeWhole(file_.descriptor(), text) != 0) {
            writeNote(name_ + ": cannot write the file");
            failed_ = true;
        }
        return !failed_;
    }

  private:
    std::string name_;
    ProgramFile file_;
    bool failed_ = false;
};

// The current directory as the notes name it.
std::string currentDirectoryText() {
    std::error_code failed;
    const std::filesystem::path directory = std::filesystem::current_path(failed);
    return failed ? "." : directory.string();
}

// The signal handlers and their pipe, which a process left without descriptors cannot start with.
std::unique_ptr<HostSignals> installSignals() {
    try {
        return std::make_unique<HostSignals>();
    } catch (const std::runtime_error& error) {
        throw StartFailure{error.what()};
    }
}

// Runs the program on `host` with the operating system's files, printer and command interpreter,
// wired here for every display; once it has ended, and the display is given back, tells how the
// run ended (`repeat`: whether the report is said again) and where printing went.
int runWithSystemServices(Host& host, const Font& font, const CommandLine& line,
                          ReportRepeat repeat) {
    PosixFileService files;
    const std::unique_ptr<SystemPrinterPort> printerPort = makePrinterPort(line.printer);
    SystemCommandInterpreter interpreter;
    ProgramSettings settings;
    settings.findInstalledHelpFiles = installedHelpFiles;
    ProgramEnding ending;
    settings.ending = &ending;
    // A standing clock marks a scripted run that wants the same result every time, at once.
    if (line.clock) settings.keyPromptPause = std::chrono::milliseconds(0);

    int status = 0;
    try {
        status =
            runProgram(host, font, ProgramServices{files, *printerPort, interpreter}, settings);
    } catch (const ScriptExhausted& exhausted) {
        // Only a headless run's key script runs out.
        writeNote(exhausted.what());
        status = scriptExhaustedStatus;
    }
    // The program ended by restoring the display, so these stand on the terminal after it: why
    // the run ended and where unsaved work went, then where the printout went, when the person
    // could not know it.
    const std::string directory = currentDirectoryText();
    const std::string printingNote = printerPort->endOfRunNote();
    writeNoteLines(endingNotes(ending, repeat, directory));
    if (!printingNote.empty()) writeNote(printingNote);
    // A display whose notes would go unseen shows them too; a run a signal ends waits for no one.
    if (shutdownSignal() == 0) {
        host.showEndOfRunNotes(endOfRunMessage(ending, printingNote, directory));
    }
    return status;
}

int runHeadless(const CommandLine& line, const Font& font) {
    ProgramFile keysFile;
    std::unique_ptr<ScriptSource> script = line.keysFile
                                               ? openKeyScriptFile(*line.keysFile, keysFile)
                                               : std::make_unique<ScriptStepList>();
    DumpFile screenDump(line.screenFile);
    DumpFile colourDump(line.coloursFile);
    if (line.pngFile) DumpFile pngCheck(line.pngFile);

    const std::unique_ptr<HostSignals> signals = installSignals();
    HeadlessOptions options{line.clock, line.consoleRedirected, {}, signals.get()};
    options.keepsSurface = line.pngFile.has_value();
    options.showsPixels = line.pngFile.has_value();
    HeadlessHost host(std::move(script), std::move(options));
    // The report is on the screen dump; only the recovery file is told.
    const int status = runWithSystemServices(host, font, line, ReportRepeat::skip);

    std::vector<ScreenCells> snapshots = host.snapshots();
    snapshots.push_back(host.lastCells());
    bool dumped = true;
    // A text is made only for a dump that was asked for.
    for (const ScreenCells& snapshot : snapshots) {
        if (screenDump.wanted()) dumped = screenDump.write(screenText(snapshot)) && dumped;
        if (colourDump.wanted()) dumped = colourDump.write(colourText(snapshot)) && dumped;
    }
    if (line.pngFile) {
        std::string problem;
        if (!writePng(host.lastSurface(), *line.pngFile, problem)) {
            writeNote(problem);
            dumped = false;
        }
    }
    // A run whose screens were asked for and not all written has not done what it was asked.
    return dumped ? status : commandLineErrorStatus;
}

// The host of a real display: the one asked for, or with no choice the window when a graphical
// display answers, else the terminal when there is one.
std::unique_ptr<Host> makeDisplayHost(Display display) {
    try {
#if defined(QUILLFERN_HAVE_WINDOW)
        if (display == Display::window ||
            (display == Display::automatic && graphicalDisplayReachable())) {
            return makeWindowHost();
        }
#endif
#if defined(QUILLFERN_HAVE_TERMINAL)
        if (display == Display::terminal ||
            (display == Display::automatic && terminalAvailable())) {
            return makeTerminalHost();
        }
#endif
    } catch (const std::runtime_error& error) {
        throw StartFailure{error.what()};
    }
    if (display == Display::window) throw StartFailure{"the window display is not built in"};
    if (display == Display::terminal) throw StartFailure{"the terminal display is not built in"};
    throw StartFailure{
        "no display: no graphical display answers and there is no terminal; use "
        "--display=headless"};
}

int runOnDisplay(const CommandLine& line, const Font& font) {
    const std::unique_ptr<Host> host = makeDisplayHost(line.display);
    // Where the console is redirected, the report itself went to standard output.
    const ReportRepeat repeat =
        host->consoleRedirected() ? ReportRepeat::skip : ReportRepeat::repeat;
    try {
        return runWithSystemServices(*host, font, line, repeat);
    } catch (const std::exception& error) {
        // Leaving through here destroys the host, which gives the terminal back as it was.
        throw StartFailure{error.what()};
    }
}

// Writes the text of --help or --version; a failed write (a full disk) is an error, not a
// silent success.
int writeStandardOutput(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    writeNote(std::string("cannot write to standard output: ") + std::strerror(errno));
    return 1;
}

int run(const CommandLine& line) {
    if (line.help) return writeStandardOutput(usageText());
    if (line.version) return writeStandardOutput(versionText());
    // A headless run that writes no picture shows no pixel, so no glyph is ever seen: the font
    // is not read, nor zlib loaded, and the console draws with blank glyphs.
    if (line.display == Display::headless && !line.pngFile) {
        static const Font unseenGlyphs{};
        return runHeadless(line, unseenGlyphs);
    }
    std::string problem;
    const std::optional<Font> font = loadSystemFont(problem);
    if (!font) {
        throw StartFailure{
            "cannot load the console font (install the unifont or console-data package): " +
            problem};
    }
    switch (line.display) {
        case Display::headless:
            return runHeadless(line, *font);
        case Display::automatic:
        case Display::terminal:
        case Display::window:
            break;
    }
    return runOnDisplay(line, *font);
}

// The end of every run: the notes kept for standard error, then, when a signal asked the program
// to end, the end by that signal, now that files are closed and the display given back.
int finish(int status) {
    writeEndNotes();
    if (const int number = shutdownSignal(); number != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    return status;
}

int runMain(int argc, char** argv) {
    try {
        return run(parseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const CommandLineError& error) {
        writeNote(error.what());
    } catch (const KeyScriptError& error) {
        writeNote(std::string("key script: ") + error.what());
    } catch (const StartFailure& failure) {
        writeNote(failure.message);
    } catch (const std::exception& failure) {
        // A failure below the program's own errors. Caught here so that the display's host is
        // unwound and the terminal or window given back, like the lowest run-time failures.
        writeNote(std::string("run-time error: ") + failure.what());
        return lowestFailureStatus;
    }
    return commandLineErrorStatus;
}

}  // namespace

int main(int argc, char** argv) {
    // A print command that ends early must fail the write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) must fail the write, which is then "Disk full", not end the
    // program with the budget unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    return finish(runMain(argc, argv));
}
