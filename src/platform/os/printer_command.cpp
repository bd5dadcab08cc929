#include "platform/os/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/os/os_errors.h"
#include "platform/os/printer_conditions.h"
#include "platform/os/printer_descriptor.h"
#include "platform/os/spawn_settings.h"
#include "platform/os/system_call.h"

extern char** environ;

namespace quillfern {

CommandJob::CommandJob(const std::vector<std::string>& arguments, CommandOutput output,
                       CallSite site) {
    int ends[2];
    // Close-on-exec, so that no other child (the help viewer's interpreter) holds the pipe open
    // and keeps the program from seeing the end of its input.
    if (pipe2(ends, O_CLOEXEC) != 0) raiseError(deviceUnavailable, site);
    const int readEnd = ends[0];
    pipe_ = ends[1];

    SpawnSettings settings;
    posix_spawn_file_actions_adddup2(&settings.actions, readEnd, STDIN_FILENO);
    if (output == CommandOutput::discarded) {
        posix_spawn_file_actions_addopen(&settings.actions, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                         0);
        posix_spawn_file_actions_addopen(&settings.actions, STDERR_FILENO, "/dev/null", O_WRONLY,
                                         0);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int started = posix_spawn(&child_, argv[0], &settings.actions, &settings.attributes,
                                    argv.data(), environ);
    ::close(readEnd);
    if (started != 0) {
        ::close(pipe_);
        pipe_ = -1;
        child_ = -1;
        raiseError(deviceUnavailable, site);
    }
}

CommandJob::~CommandJob() {
    closeAndWait();
}

void CommandJob::send(unsigned char byte, CallSite site) {
    const int failure = pipe_ < 0 ? EBADF : writeByte(pipe_, byte);
    if (failure != 0) raiseError(printerWriteErrorFor(failure), site);
}

void CommandJob::finish(CallSite site) {
    const int status = closeAndWait();
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        raiseError(deviceIoError, site);
    }
}

int CommandJob::closeAndWait() {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (child_ < 0) return -1;
    int status = 0;
    const pid_t waited = waitRetrying(child_, &status);
    child_ = -1;
    return waited < 0 ? -1 : status;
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
        const std::string candidate = (directory / program).string();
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
