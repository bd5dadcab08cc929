// Whole sessions of the program for end-to-end tests. runSession drives the program in-process
// through the headless host with a key script in the brace syntax (see
// platform/headless/key_script.h), in a working directory of its own, and hands back what a
// person would have seen: the exit status, every snapshot as text and colours (the final screen
// last), and the console output. runBinary starts the built program as a separate process, for
// the command line itself. Scratch directories and files are in support/test_files.h.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "files/file_service.h"
#include "files/printer.h"
#include "operations/show_help.h"
#include "platform/headless/headless_host.h"
#include "screens/program_run.h"
#include "support/screen_text.h"
#include "support/test_files.h"

namespace quillfern::testing {

struct SessionOptions {
    std::string keys;  // the key script
    // Where BUDGET.DAT and READAT.TXT are looked up; empty: a fresh empty directory, removed
    // after the run. A given directory is left as the run leaves it.
    std::filesystem::path directory;
    // XDG_STATE_HOME for the run, where a recovery file the directory refuses goes; empty: a
    // fresh directory, removed after the run, so that no run writes into the tester's own.
    std::filesystem::path stateHome;
    // The clock stands still here; nothing: the real clock.
    std::optional<ClockReading> clock = ClockReading{2002, 3, 4, 10, 15, 42, 0};
    bool consoleRedirected = false;
    // Once the script's keys have all been taken, the next key read with nothing queued ends
    // the run as a closed window or a signal does.
    bool shutDownWhenScriptEnds = false;
    // Where the printer writes (a path relative to the directory, "|COMMAND" for a pipe).
    std::string printer = "PRINTER.OUT";
    // The help installed with the program, for HELP where the directory has none.
    std::vector<std::string> installedHelpFiles;
    // Fakes in place of the real services; the real ones where they are null.
    FileService* files = nullptr;
    PrinterPort* printerPort = nullptr;
    CommandInterpreter* interpreter = nullptr;
    // Whether the host keeps the pixels of the frames too, as it does for a PNG.
    bool keepsSurface = false;
    // Whether the host says it shows pixels; a run dumping only text says it does not.
    bool showsPixels = true;
    // Called with each frame as it is handed to the host, once the host has taken it.
    std::function<void(const Console&, const HeadlessHost&)> onPresent;
    // Told of every drawing operation of the run's console (Host::drawingObserver).
    DrawingObserver* drawingObserver = nullptr;
};

struct SessionResult {
    int status = 0;  // the program's exit status, or 3 when the key script ran out
    // One entry for each {snap} and one for the end of the run, in the forms of --screen and
    // --colors: 30 lines each ended by "\n".
    std::vector<std::string> screens;
    std::vector<std::string> colours;
    std::string consoleOutput;  // what the fatal report wrote to standard output, if redirected
    int bells = 0;
    ProgramEnding ending;  // the report lines and the recovery file's outcome

    const std::string& finalScreen() const { return screens.back(); }
    const std::string& finalColours() const { return colours.back(); }
};

// Sessions that between them pass through most of the program, each ending at the exit with
// status 0: a budget typed, corrected with the line editor's keys and its worksheet edited; a
// budget printed, saved and opened again; errors and the exit.
inline constexpr const char* everydaySessions[] = {
    "1500{Enter}RENT{Enter}1{Enter}400{Enter}0{Enter}"
    "FOOD{Home}{Del}G{End}{Backspace}D{Left}{Ins}X{Enter}2{Enter}75.5{Enter}0{Enter}"
    "{Enter}1{Enter}RENT{Enter}2{Enter}5{Enter}0{Enter}{Enter}0{Enter}0",
    (" 1100{Enter}A{Enter}1{Enter}5{Enter}0{Enter}{Enter}0{Enter}"
     "4{Enter}{Enter}3{Enter}2{Enter}0"),
    " 2{Enter}x5{Enter}0",
};

SessionResult runSession(const SessionOptions& options);

struct BinaryResult {
    int status = 0;
    std::string standardOutput;
    std::string standardError;
};

// Runs the built program with `arguments`, `standardInput` fed to it, in `directory` (the
// current one when empty), with XDG_STATE_HOME in a fresh directory of its own.
BinaryResult runBinary(const std::vector<std::string>& arguments,
                       const std::string& standardInput = {},
                       const std::filesystem::path& directory = {});
// The same for the program at `program` (an installed copy).
BinaryResult runProgramFile(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::string& standardInput = {},
                            const std::filesystem::path& directory = {});

// The shared libraries a run of the built program loaded, as the dynamic loader reports them
// (LD_DEBUG=files), each by its file name less the directory and from ".so" on ("libpng16",
// "libSDL2-2.0"): those it was linked with and those it opened itself. `environment` is added to
// the run's, as NAME=VALUE; the run's status and output are not looked at.
std::set<std::string> librariesLoadedBy(const std::vector<std::string>& environment,
                                        const std::vector<std::string>& arguments,
                                        const std::filesystem::path& directory = {});

}  // namespace quillfern::testing
