// The program told to stop by a signal keeps the typed budget: the real program, headless,
// types a budget, prints it (the printout shows the budget is in), waits at NEW BUDGET's salary
// question, and is sent SIGTERM, SIGHUP or SIGINT (a Ctrl+Break from outside, which that
// question acts on); it ends as the signal says, BUDGET.SAV holding the budget and standard
// error saying where it is.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;

const std::string typedThenWaiting =
    "1650{Enter}"
    "RENT{Enter}1{Enter}400{Enter}0{Enter}"
    "FOOD{Enter}1{Enter}62.5{Enter}2{Enter}58{Enter}3{Enter}61.25{Enter}4{Enter}70{Enter}0{Enter}"
    "BUS PASS{Enter}1{Enter}12{Enter}2{Enter}12{Enter}3{Enter}12{Enter}4{Enter}12{Enter}0{Enter}"
    "{Enter}0{Enter}41{wait 600}0";

// Starts the program in `directory`, its standard error into stderr.txt there.
pid_t startProgram(const fs::path& directory) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int error = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDWR);
    if (error < 0 || nothing < 0) _exit(127);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    execl(QUILLFERN_BINARY, QUILLFERN_BINARY, "--display=headless", "--keys=keys.txt",
          "--printer=PRINTED.TXT", "--console-redirected", static_cast<char*>(nullptr));
    _exit(127);
}

struct SignalCase {
    const char* name;
    int signal;
    bool endsBySignal;  // the run says it was ended by the signal; a break ends with status 0
};

TEST(SignalRecovery, EachStopSignalKeepsTheTypedBudget) {
    const std::string expected =
        testing::readFile(fs::path(QUILLFERN_FIXTURES) / "files" / "example_budget.dat");
    const SignalCase cases[] = {
        {"SIGTERM", SIGTERM, true},
        {"SIGHUP", SIGHUP, true},
        {"SIGINT, a Ctrl+Break from outside", SIGINT, false},
    };
    for (const SignalCase& testCase : cases) {
        const fs::path directory = testing::makeTemporaryDirectory();
        testing::writeFile(directory / "keys.txt", typedThenWaiting);
        const pid_t program = startProgram(directory);
        ASSERT_GT(program, 0);
        // The printout begins once the budget is typed in; the program then waits in the script.
        // The bound only keeps a broken program from holding the test for ever.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (testing::readFile(directory / "PRINTED.TXT").empty()) {
            if (std::chrono::steady_clock::now() > giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(program, testCase.signal);
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        if (testCase.endsBySignal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == testCase.signal)
                << testCase.name;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testCase.name;
        }
        EXPECT_EQ(testing::readFile(directory / "BUDGET.SAV"), expected) << testCase.name;
        EXPECT_FALSE(fs::exists(directory / "BUDGET.DAT")) << testCase.name;
        EXPECT_EQ(testing::readFile(directory / "stderr.txt"),
                  "quillfern: the budget had unsaved changes; they are kept in " +
                      fs::canonical(directory).string() +
                      "/BUDGET.SAV (rename it to BUDGET.DAT to open it with OPEN BUDGET)\n")
            << testCase.name;
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
}

}  // namespace
}  // namespace quillfern
