// The built program as a process of its own, for the faults only a real process shows: killed in
// the middle of a save, ended by a signal while it waits, run as another user, measured for its
// peak memory. The program runs headless in a given directory with a key script file there.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/session.h"

namespace quillfern::testing {

// The user another user's files belong to, and the one a save runs as when the tests run as root.
constexpr uid_t otherUser = 54321;
constexpr uid_t victimUser = 54322;

struct ProcessEnd {
    int status = -1;  // as a shell gives it: the exit status, or 128 + the signal that ended it
    long peakKibibytes = 0;
    std::string standardOutput;
    std::string standardError;
};

class ProgramProcess {
  public:
    // Starts the program in `directory` with `arguments` after the headless ones; as `user`
    // (through setpriv) when one is given.
    ProgramProcess(const std::filesystem::path& directory,
                   const std::vector<std::string>& arguments,
                   std::optional<uid_t> user = std::nullopt,
                   const std::vector<std::string>& environment = {})
        : streams_(makeTemporaryDirectory()) {
        std::vector<std::string> command;
        if (user) {
            const std::string id = std::to_string(*user);
            command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        }
        command.push_back(QUILLFERN_BINARY);
        command.push_back("--display=headless");
        command.push_back("--clock=2002-03-04T10:15:42.00");
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : command) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string out = (streams_ / "stdout").string();
        const std::string err = (streams_ / "stderr").string();
        child_ = ::fork();
        if (child_ < 0) throw std::runtime_error("cannot start the program");
        if (child_ == 0) {
            const int input = ::open("/dev/null", O_RDONLY);
            const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (input < 0 || output < 0 || error < 0) ::_exit(127);
            ::dup2(input, 0);
            ::dup2(output, 1);
            ::dup2(error, 2);
            if (::chdir(directory.c_str()) != 0) ::_exit(127);
            for (const std::string& setting : environment) ::putenv(::strdup(setting.c_str()));
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~ProgramProcess() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            wait();
        }
        std::error_code ignored;
        std::filesystem::remove_all(streams_, ignored);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    void signal(int number) { ::kill(child_, number); }

    // The end of the process; one that has not ended within `limit` is killed, and the end says
    // so by SIGKILL.
    ProcessEnd wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        ProcessEnd end;
        if (child_ <= 0) return end;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        rusage usage{};
        for (;;) {
            const pid_t waited = ::wait4(child_, &status, WNOHANG, &usage);
            if (waited == child_) break;
            if (std::chrono::steady_clock::now() >= deadline) ::kill(child_, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        child_ = -1;
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        end.peakKibibytes = usage.ru_maxrss;
        end.standardOutput = readFile(streams_ / "stdout");
        end.standardError = readFile(streams_ / "stderr");
        return end;
    }

  private:
    std::filesystem::path streams_;
    pid_t child_ = -1;
};

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace quillfern::testing
