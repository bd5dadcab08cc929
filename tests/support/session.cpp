/*
 * Runs the program for end-to-end tests in two ways. A session calls runProgram in this process on
 * a headless host, inside a prepared directory and environment, and turns the captured cells into
 * text afterwards. A binary run forks, gives the child files as its standard streams and reads
 * them back once it has ended; the library listing is built on this. A session changes the working
 * directory and the environment of the whole process, so two sessions must not overlap in one
 * process.
 */
#include "support/session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/headless/screen_dump.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/printer_ports.h"
#include "platform/os/system_call.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"
#include "support/environment_setting.h"
#include "support/test_console.h"

namespace quillfern::testing {

namespace {

// The program looks its files up in the current directory, which belongs to the whole process:
// a session moves there for its run and back after it.
class WorkingDirectory {
  public:
    // If the directory cannot be entered this throws before the object exists, so the destructor
    // does not run and the process stays where it was.
    explicit WorkingDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

// The headless host with a look at each frame before it takes it.
class ObservedHost : public HeadlessHost {
  public:
    using Observer = std::function<void(const Console&, const HeadlessHost&)>;
    ObservedHost(std::vector<ScriptStep> script, HeadlessOptions options, Observer onPresent,
                 bool shutDownAtEnd, DrawingObserver* drawingObserver)
        : HeadlessHost(std::move(script), std::move(options)),
          onPresent_(std::move(onPresent)),
          shutDownAtEnd_(shutDownAtEnd),
          drawingObserver_(drawingObserver) {}

    DrawingObserver* drawingObserver() override { return drawingObserver_; }

    // The base class takes the frame first, so the observer sees a host that already holds it.
    void present(const Console& console) override {
        HeadlessHost::present(console);
        if (onPresent_) onPresent_(console, *this);
    }
    // Once the script's keys have all been taken, the person closes the window (or sends a
    // signal) instead of pressing another key, when the session asks for it.
    std::vector<KeyPress> pollKeyPresses(QueueState queue) override {
        // With presses still queued the program has input left to work through, so the shutdown
        // waits until the queue is empty.
        if (queue == QueueState::empty) shutDownIfPlayed();
        return HeadlessHost::pollKeyPresses(queue);
    }
    std::vector<KeyPress> waitKeyPresses() override {
        // A blocking wait needs no look at the queue: the program is asking for a key the script
        // no longer has.
        shutDownIfPlayed();
        return HeadlessHost::waitKeyPresses();
    }

  private:
    // The shutdown leaves as an exception thrown from inside the program's own key read. Without
    // shutDownAtEnd_ nothing is thrown here and the base class decides what a finished script
    // means.
    void shutDownIfPlayed() const {
        if (shutDownAtEnd_ && scriptFinished()) throw HostShutdown{};
    }
    Observer onPresent_;
    bool shutDownAtEnd_;
    DrawingObserver* drawingObserver_;
};

}  // namespace

SessionResult runSession(const SessionOptions& options) {
    // Both scratch directories are declared before the environment setting and the working
    // directory. Locals are destroyed in reverse order, so the process has moved back out before
    // the directory it ran in is removed.
    std::optional<TemporaryDirectory> temporary;
    std::filesystem::path directory = options.directory;
    if (directory.empty()) {
        temporary.emplace();
        directory = temporary->path();
    }
    std::optional<TemporaryDirectory> temporaryState;
    std::filesystem::path stateHome = options.stateHome;
    if (stateHome.empty()) {
        temporaryState.emplace();
        stateHome = temporaryState->path();
    }
    const EnvironmentSetting state("XDG_STATE_HOME", stateHome.string());
    WorkingDirectory inDirectory(directory);

    ObservedHost host(parseKeyScript(options.keys),
                      HeadlessOptions{options.clock,
                                      options.consoleRedirected,
                                      {},
                                      nullptr,
                                      options.keepsSurface,
                                      options.showsPixels},
                      options.onPresent, options.shutDownWhenScriptEnds, options.drawingObserver);
    PosixFileService realFiles;
    // Made only when no fake is given, and after the move into the run's directory, which a
    // relative printer path is meant for. The pointer is null when a fake is used, and the choice
    // below then does not dereference it.
    const std::unique_ptr<PrinterPort> realPrinterPort =
        options.printerPort ? nullptr : makePrinterPort(options.printer);
    SystemCommandInterpreter realInterpreter;
    ProgramServices services{options.files ? *options.files : realFiles,
                             options.printerPort ? *options.printerPort : *realPrinterPort,
                             options.interpreter ? *options.interpreter : realInterpreter};

    // Declared outside the try because the run writes its ending through a pointer into it: what
    // was recorded is still there when the script runs out. ScriptExhausted is the only exception
    // turned into a status here; any other that leaves runProgram goes on to the test.
    SessionResult result;
    try {
        result.status = runProgram(host, testFont(), services,
                                   ProgramSettings{std::chrono::milliseconds(0),
                                                   options.installedHelpFiles, &result.ending});
    } catch (const ScriptExhausted&) {
        result.status = scriptExhaustedStatus;
    }
    std::vector<ScreenCells> snapshots = host.snapshots();
    // The last cells are added even if the script took no snapshot, so screens and colours are
    // never empty and finalScreen() and finalColours() have an entry to return. Two snapshots give
    // three entries.
    snapshots.push_back(host.lastCells());
    for (const ScreenCells& snapshot : snapshots) {
        result.screens.push_back(screenText(snapshot));
        result.colours.push_back(colourText(snapshot));
    }
    result.consoleOutput = host.consoleOutput();
    result.bells = host.bells();
    return result;
}

BinaryResult runBinary(const std::vector<std::string>& arguments, const std::string& standardInput,
                       const std::filesystem::path& directory) {
    return runProgramFile(QUILLFERN_BINARY, arguments, standardInput, directory);
}

BinaryResult runProgramFile(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::string& standardInput,
                            const std::filesystem::path& directory) {
    // Files rather than pipes hold the streams: a child that writes a lot cannot block on a full
    // pipe while this process waits for it to end.
    TemporaryDirectory streams;
    const auto inputPath = streams.path() / "stdin";
    const auto outputPath = streams.path() / "stdout";
    const auto errorPath = streams.path() / "stderr";
    writeFile(inputPath, standardInput);

    std::vector<std::string> command{program.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of command, so command must not change from here until execv.
    // execv also needs the null pointer that ends the list.
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string stateHome = (streams.path() / "state").string();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start the program");
    if (child == 0) {
        // The child leaves by _exit on every failure, so that it neither runs the test process's
        // exit handlers nor flushes its copies of buffered output. The caller sees such a failure
        // as status 127.
        const auto redirect = [](const std::filesystem::path& path, int flags, int target) {
            const int descriptor = open(path.c_str(), flags, 0644);
            if (descriptor < 0 || dup2(descriptor, target) < 0) _exit(127);
            close(descriptor);
        };
        redirect(inputPath, O_RDONLY, STDIN_FILENO);
        redirect(outputPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        redirect(errorPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        // A recovery file the directory refuses lands here, not in the tester's own.
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        // The directory changes before execv, which searches no PATH, so a relative program path
        // is looked up from the new directory.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int waitStatus = 0;
    waitRetrying(child, &waitStatus);
    BinaryResult result;
    // A child ended by a signal gets 128 plus its number, as in a shell: SIGABRT, 6, gives 134.
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    result.standardOutput = readFile(outputPath);
    result.standardError = readFile(errorPath);
    return result;
}

std::set<std::string> librariesLoadedBy(const std::vector<std::string>& environment,
                                        const std::vector<std::string>& arguments,
                                        const std::filesystem::path& directory) {
    // Through env(1), so that the loader's variable reaches this run alone, not the tests'.
    std::vector<std::string> command{"LD_DEBUG=files"};
    // env takes the leading NAME=VALUE words as settings and the first other word as the program,
    // so the environment must come before the binary.
    command.insert(command.end(), environment.begin(), environment.end());
    command.emplace_back(QUILLFERN_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    const BinaryResult result = runProgramFile("/usr/bin/env", command, {}, directory);
    // The loader writes a line "file=NAME [NAMESPACE];  needed by ..." (or "dynamically loaded
    // by ...") to standard error for every library it maps.
    std::set<std::string> libraries;
    std::istringstream lines(result.standardError);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        // In "file=libpng16.so.16 [0];  needed by" the name starts 5 past the match and stops at
        // the next space. Dropping the directory and all from ".so" on leaves "libpng16", and the
        // set keeps one entry however often the loader names it.
        std::string name = line.substr(at + 5, line.find(' ', at) - (at + 5));
        name = std::filesystem::path(name).filename().string();
        libraries.insert(name.substr(0, name.find(".so")));
    }
    return libraries;
}

}  // namespace quillfern::testing
