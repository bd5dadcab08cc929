// The built program reading its key script through a pipe, which cannot be read twice: the script
// is checked through before the run and played from a copy, and a fault at its very end is
// refused before the run starts and before any dump is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/system_call.h"
#include "support/session.h"

namespace quillfern {
namespace {

using testing::readFile;

struct PipedRun {
    int status = -1;
    std::string standardError;
};

// Runs the program in `directory` with `input` written to its standard input through a pipe.
PipedRun runThroughPipe(const std::vector<std::string>& arguments, const std::string& input,
                        const std::filesystem::path& directory) {
    std::vector<std::string> command{QUILLFERN_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::filesystem::path errorPath = directory / "stderr";

    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start the program");
    if (child == 0) {
        close(ends[1]);
        const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (dup2(ends[0], STDIN_FILENO) < 0 || error < 0 || dup2(error, STDERR_FILENO) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[0]);
    // A program that stops reading early must fail the write, not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t count =
            writeRetrying(ends[1], input.data() + written, input.size() - written);
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    close(ends[1]);
    std::signal(SIGPIPE, previous);
    int waitStatus = 0;
    waitRetrying(child, &waitStatus);
    PipedRun run;
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    run.standardError = readFile(errorPath);
    return run;
}

// Longer than the reader's and the copy's buffers; "-" does nothing at the menu.
const std::string manyKeys(70000, '-');

std::string goldenScreens() {
    const std::string fixtures = std::string(QUILLFERN_FIXTURES) + "/screens/";
    return readFile(fixtures + "title.screen.txt") + readFile(fixtures + "menu.screen.txt") +
           readFile(fixtures + "exit.screen.txt");
}

TEST(KeyScriptInput, LongScriptThroughAPipePlaysWhole) {
    // Standard input by its own name and by a path are both a pipe here.
    for (const char* keys : {"--keys=-", "--keys=/dev/stdin"}) {
        const std::filesystem::path directory = testing::makeTemporaryDirectory();
        const PipedRun run = runThroughPipe(
            {"--display=headless", keys, "--clock=2002-03-04T10:15:42.00", "--screen=screen.txt"},
            "{snap} {snap}" + manyKeys + "0", directory);
        EXPECT_EQ(run.status, 0) << keys << ": " << run.standardError;
        EXPECT_EQ(readFile(directory / "screen.txt"), goldenScreens()) << keys;
        std::filesystem::remove_all(directory);
    }
}

TEST(KeyScriptInput, FaultAtTheEndIsRefusedBeforeTheRun) {
    const std::string script = manyKeys + "\n" + manyKeys + "{Entr}";
    const std::string expected =
        "quillfern: key script: line 2, column 70001: unknown key {Entr}\n";

    const std::filesystem::path piped = testing::makeTemporaryDirectory();
    const PipedRun run =
        runThroughPipe({"--display=headless", "--keys=-", "--screen=screen.txt"}, script, piped);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardError, expected);
    EXPECT_FALSE(std::filesystem::exists(piped / "screen.txt"));
    std::filesystem::remove_all(piped);

    const std::filesystem::path named = testing::makeTemporaryDirectory();
    testing::writeFile(named / "keys.txt", script);
    const testing::BinaryResult result = testing::runBinary(
        {"--display=headless", "--keys=keys.txt", "--screen=screen.txt"}, {}, named);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.standardError, expected);
    EXPECT_FALSE(std::filesystem::exists(named / "screen.txt"));
    std::filesystem::remove_all(named);
}

}  // namespace
}  // namespace quillfern
