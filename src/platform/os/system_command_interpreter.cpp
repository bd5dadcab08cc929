#include "platform/os/system_command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "platform/os/spawn_settings.h"
#include "platform/os/system_call.h"

extern char** environ;

namespace quillfern {

namespace {

constexpr std::string_view pausePrompt = "Press any key to continue . . .";

// The console is handed to the interpreter for as long as this lives, however the run ends.
class ReleasedConsole {
  public:
    explicit ReleasedConsole(Console& console) : console_(console) {
        console_.present();
        console_.host().releaseConsole();
    }
    ~ReleasedConsole() { console_.host().reclaimConsole(); }
    ReleasedConsole(const ReleasedConsole&) = delete;
    ReleasedConsole& operator=(const ReleasedConsole&) = delete;

  private:
    Console& console_;
};

[[noreturn]] void raiseStartFailure(int errnoValue, CallSite site) {
    raiseError(errnoValue == ENOMEM || errnoValue == EAGAIN ? outOfMemory : illegalFunctionCall,
               site);
}

// What the command does when no interpreter is named: its prompt, then one key that produces a
// code, taken from the keys typed ahead when there are some (a shift pressed alone queues
// nothing and does not answer it).
void pauseWithoutInterpreter(Console& console) {
    console.printText(pausePrompt, PrintEnd::stay);
    while (console.pollKey().empty()) console.waitKey();
    console.newLine();
}

void runInterpreter(Console& console, const std::string& interpreter, const std::string& command,
                    CallSite site) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) raiseStartFailure(errno, site);
    const int readEnd = ends[0];
    const int writeEnd = ends[1];

    pid_t child = -1;
    int started;
    {
        SpawnSettings settings;
        posix_spawn_file_actions_adddup2(&settings.actions, writeEnd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&settings.actions, writeEnd, STDERR_FILENO);
        std::string programArgument = interpreter;
        std::string switchArgument = "/C";
        std::string commandArgument = command;
        char* arguments[] = {programArgument.data(), switchArgument.data(), commandArgument.data(),
                             nullptr};
        started = ::posix_spawn(&child, interpreter.c_str(), &settings.actions,
                                &settings.attributes, arguments, environ);
    }
    ::close(writeEnd);
    if (started != 0) {
        ::close(readEnd);
        raiseStartFailure(started, site);
    }

    // The output is shown as it comes, so that a prompt stands on the screen while the
    // interpreter waits for its key.
    std::string pending;
    char block[4096];
    while (true) {
        const ssize_t count = readRetrying(readEnd, block, sizeof block);
        if (count <= 0) break;
        console.writeConsoleOutput(
            consoleTextOfOutput(std::string_view(block, static_cast<std::size_t>(count)), pending));
        console.present();
    }
    // Output that ends inside a character: the unfinished character is refused like any other.
    if (!pending.empty()) console.writeConsoleOutput("?");
    ::close(readEnd);

    int status = 0;
    waitRetrying(child, &status);
}

}  // namespace

TextString consoleTextOfOutput(std::string_view bytes, std::string& pending) {
    std::string input = pending + std::string(bytes);
    pending.clear();
    TextString text;
    std::string_view rest = input;
    while (!rest.empty()) {
        if (rest.front() == '\n') {
            if (text.empty() || text.back() != '\r') text += '\r';
            text += '\n';
            rest.remove_prefix(1);
            continue;
        }
        const Utf8Step step = decodeUtf8(rest);
        if (step.status == Utf8Status::incomplete) {
            pending = std::string(rest);  // the rest of the character comes with the next block
            break;
        }
        rest.remove_prefix(step.length);
        // A refused sequence shows as a question mark, as a character the code page lacks does:
        // the output shows that something was there, and never a character it did not send.
        const std::optional<unsigned char> code =
            step.status == Utf8Status::character ? unicodeToCp437(step.character) : std::nullopt;
        text += code ? static_cast<char>(*code) : '?';
    }
    return text;
}

void SystemCommandInterpreter::run(Console& console, const std::string& command, CallSite site) {
    const char* interpreter = std::getenv("COMSPEC");
    if (interpreter == nullptr) {
        // The only command the program hands over is "PAUSE".
        pauseWithoutInterpreter(console);
        return;
    }
    ReleasedConsole released(console);
    runInterpreter(console, interpreter, command, site);
}

}  // namespace quillfern
