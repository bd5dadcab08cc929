#include "platform/os/system_command_interpreter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "platform/os/built_in_pause.h"
#include "platform/os/host_signals.h"
#include "platform/os/os_errors.h"
#include "platform/os/spawn_settings.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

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
    raiseError(processStartErrorFor(errnoValue), site);
}

// Writes the interpreter's output at the cursor until the interpreter has ended, then what it
// left in the pipe. Its end is seen through a process descriptor polled beside the pipe; where
// the system has none, the end is looked for every tenth of a second.
void showOutputUntilEnded(Console& console, pid_t child, int readEnd) {
    const int processEnd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    std::string pending;
    char block[4096];
    bool ended = false;
    bool outputOpen = true;
    int status = 0;
    while (!ended) {
        // A pipe at its end is left out of the poll, which would report its hang-up for ever.
        pollfd watched[] = {{outputOpen ? readEnd : -1, POLLIN, 0}, {processEnd, POLLIN, 0}};
        // A signal that ends the program ends the wait, and the interpreter with it.
        try {
            if (processEnd >= 0) {
                awaitDescriptors(watched);
            } else {
                throwIfInterrupted();
                if (::poll(watched, 1, 100) < 0 && errno != EINTR) break;
            }
        } catch (...) {
            if (processEnd >= 0) ::close(processEnd);
            ::close(readEnd);
            endChild(child);
            throw;
        }
        if (outputOpen && (watched[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t count = readRetrying(readEnd, block, sizeof block);
            if (count > 0) {
                console.writeConsoleOutput(consoleTextOfOutput(
                    std::string_view(block, static_cast<std::size_t>(count)), pending));
                console.present();
            } else {
                outputOpen = false;
            }
        }
        ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    if (processEnd >= 0) ::close(processEnd);
    // What the interpreter wrote before it ended is shown; a background process may write on
    // for ever, so only what stands in the pipe now is taken.
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    for (int blocks = 0; outputOpen && blocks < 16; ++blocks) {
        const ssize_t count = readRetrying(readEnd, block, sizeof block);
        if (count <= 0) break;
        console.writeConsoleOutput(
            consoleTextOfOutput(std::string_view(block, static_cast<std::size_t>(count)), pending));
    }
    // Output that ends inside a character: the unfinished character is refused like any other.
    if (!pending.empty()) console.writeConsoleOutput("?");
    console.present();
    if (!ended) waitRetrying(child, &status);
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
        settings.closeTheRest();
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
    // interpreter waits for its key. The help waits for the interpreter itself, not for the end
    // of its output: a process it leaves running in the background keeps the pipe open.
    showOutputUntilEnded(console, child, readEnd);
    ::close(readEnd);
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
        runBuiltInPause(console);
        return;
    }
    ReleasedConsole released(console);
    runInterpreter(console, interpreter, command, site);
}

}  // namespace quillfern
