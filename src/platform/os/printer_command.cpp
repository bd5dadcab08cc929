#include "platform/os/printer_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/os/end_notes.h"
#include "platform/os/host_signals.h"
#include "platform/os/printer_descriptor.h"
#include "platform/os/spawn_settings.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

// The longest line of a command's complaints kept for the note at the end.
constexpr std::size_t longestNote = 200;

// How a command's wait status reads in the note, or nothing for a command that succeeded.
std::optional<std::string> failureOf(const std::optional<int>& status) {
    if (!status) return "was stopped unfinished when the program ended";
    if (*status == -1) return "could not be waited for";
    if (WIFEXITED(*status)) {
        if (WEXITSTATUS(*status) == 0) return std::nullopt;
        return "failed (exit status " + std::to_string(WEXITSTATUS(*status)) + ")";
    }
    if (WIFSIGNALED(*status)) return "was killed by signal " + std::to_string(WTERMSIG(*status));
    return "failed";
}

}  // namespace

CommandJob::CommandJob(const std::vector<std::string>& arguments, std::string description,
                       CallSite site)
    : description_(std::move(description)) {
    int input[2];
    int errors[2];
    // Close-on-exec, so that no other child (the help viewer's interpreter) holds the pipe open
    // and keeps the program from seeing the end of its input.
    if (pipe2(input, O_CLOEXEC) != 0) raiseError(deviceUnavailable, site);
    if (pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        raiseError(deviceUnavailable, site);
    }
    pipe_ = input[1];
    errors_ = errors[0];

    // The screen is the program's: what the command prints (a receipt, escape sequences) is
    // dropped, and its complaints are kept for a note once the display is given back.
    SpawnSettings settings;
    posix_spawn_file_actions_adddup2(&settings.actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&settings.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&settings.actions, errors[1], STDERR_FILENO);
    settings.closeTheRest();
    // A group of its own, so that a signal that ends the program ends everything the command
    // started too, not only the shell that runs it.
    settings.ownProcessGroup();
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int started = posix_spawn(&child_, argv[0], &settings.actions, &settings.attributes,
                                    argv.data(), environ);
    ::close(input[0]);
    ::close(errors[1]);
    if (started != 0) {
        ::close(pipe_);
        ::close(errors_);
        pipe_ = errors_ = -1;
        child_ = -1;
        raiseError(deviceUnavailable, site);
    }
}

CommandJob::~CommandJob() {
    closeAndWait();
}

int CommandJob::write(HeldBytes& bytes) {
    return bytes.writeTo(pipe_, [this] { awaitRoom(); });
}

void CommandJob::awaitRoom() {
    // A command that complains much while it reads would otherwise wait on the program, which
    // waits on it.
    for (;;) {
        pollfd sources[2] = {{pipe_, POLLOUT, 0}, {errors_, POLLIN, 0}};
        awaitDescriptors(sources);
        if (sources[1].revents != 0) takeErrors();
        if (sources[0].revents != 0) return;
    }
}

void CommandJob::finish(CallSite site) {
    if (!closeAndWait()) raiseError(deviceIoError, site);
}

void CommandJob::takeErrors() {
    char block[4096];
    for (;;) {
        const ssize_t count = readRetrying(errors_, block, sizeof block);
        if (count == 0) {
            // The command and everything it started have closed their standard error.
            ::close(errors_);
            errors_ = -1;
        }
        if (count <= 0) return;
        for (const char character : std::string_view(block, static_cast<std::size_t>(count))) {
            if (character == '\n' || character == '\r') {
                if (!partialLine_.empty()) lastErrorLine_ = std::exchange(partialLine_, {});
                continue;
            }
            // Kept as it came: the note shows its control characters when it is written.
            if (partialLine_.size() < longestNote) partialLine_ += character;
        }
    }
}

bool CommandJob::closeAndWait() {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (child_ < 0) return false;
    const std::optional<int> status = reapChildAtEnd(
        child_, ChildOutput{errors_, [this] { takeErrors(); }}, ChildEnding::processGroup);
    child_ = -1;
    if (errors_ >= 0) {
        takeErrors();
        if (errors_ >= 0) ::close(errors_);
        errors_ = -1;
    }
    if (!partialLine_.empty()) lastErrorLine_ = std::exchange(partialLine_, {});
    const std::optional<std::string> failure = failureOf(status);
    if (!failure) return true;
    addEndNote(description_ + " " + *failure +
               (lastErrorLine_.empty() ? "" : ": " + lastErrorLine_));
    return false;
}

std::optional<std::string> commandOutput(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    SpawnSettings settings;
    posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&settings.actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&settings.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The environment as it is, but for the language of messages.
    std::vector<std::string> environment{"LC_ALL=C"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        if (!variable.starts_with("LC_ALL=") && !variable.starts_with("LANGUAGE=")) {
            environment.emplace_back(variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = -1;
    const int started = posix_spawn(&child, argv[0], &settings.actions, &settings.attributes,
                                    argv.data(), envp.data());
    ::close(ends[1]);
    std::string output;
    if (started == 0) {
        char buffer[512];
        ssize_t count = 0;
        while ((count = readRetrying(ends[0], buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(ends[0]);
    if (started != 0) return std::nullopt;
    int status = 0;
    if (waitRetrying(child, &status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view directories = path ? path : "/usr/bin:/bin";
    while (true) {
        const std::size_t separator = directories.find(':');
        const std::string_view entry = directories.substr(0, separator);
        // An empty entry is the current directory.
        const std::filesystem::path directory = entry.empty() ? std::string_view(".") : entry;
        std::string candidate = (directory / program).string();
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (separator == std::string_view::npos) return "";
        directories.remove_prefix(separator + 1);
    }
}

}  // namespace quillfern
