// The process limits a shell sets with ulimit (-f 0, -n 4, -n 5) are errors the program reports,
// not deaths: a file-size limit fails the save with "Disk full" instead of SIGXFSZ ending the
// program, and a start that cannot have the descriptors it needs says so with the start-up status.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fault_session.h"
#include "support/sanitizers.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

struct LimitedRun {
    int status = -1;     // as a shell gives it: the exit status, or 128 + the signal that ended it
    std::string output;  // standard output and error together
};

// A limit as ulimit sets it: the resource and the value, soft and hard alike.
struct Limit {
    int resource;
    rlim_t value;
};

// Runs the program headless in `directory` under `limit`, its screens written to standard output,
// with standard input, output and error as its only descriptors, as a shell would start it.
LimitedRun runLimited(const fs::path& directory, Limit limit) {
    LimitedRun run;
    int output[2];
    if (::pipe(output) != 0) return run;
    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        const rlimit limited{limit.value, limit.value};
        if (::chdir(directory.c_str()) != 0 || ::setrlimit(limit.resource, &limited) != 0) {
            ::_exit(126);
        }
        ::execl(QUILLFERN_BINARY, QUILLFERN_BINARY, "--display=headless", "--keys=keys.txt",
                "--clock=2002-03-04T10:15:42.00", "--screen=/dev/stdout",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(output[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(Limits, AreReportedAsErrors) {
    const std::string noDescriptors =
        ": too many open files (the limit on open files, ulimit -n, is too low)\n";
    struct Case {
        const char* name;
        Limit limit;
        std::string keys;
        int status;
        std::string output;                      // what the output holds
        std::optional<std::string> budgetAfter;  // BUDGET.DAT after the run, or none
    };
    const Case cases[] = {
        // No file may grow: the save's first write fails with EFBIG.
        {"a file-size limit, SAVE BUDGET before OPEN BUDGET",
         {RLIMIT_FSIZE, 0},
         "3 ",
         0,
         "Disk full in line No line number in module BUDGET3  at address ",
         std::nullopt},
        // With the trap armed the menu comes back, and the program runs on to its end.
        {"a file-size limit, SAVE BUDGET after OPEN BUDGET",
         {RLIMIT_FSIZE, 0},
         " 20{Enter}3{snap}0",
         0,
         "ENTER CHOICE",
         testing::previousBudget()},
        // Standard input, output and error, the key script and the screen file: no descriptor is
        // left for the screen file under 4, nor for the signal pipe under 5.
        {"four descriptors",
         {RLIMIT_NOFILE, 4},
         "0",
         2,
         "quillfern: /dev/stdout: cannot write the file" + noDescriptors,
         testing::previousBudget()},
        {"five descriptors",
         {RLIMIT_NOFILE, 5},
         "0",
         2,
         "quillfern: cannot create the signal pipe" + noDescriptors,
         testing::previousBudget()},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The sanitizers take descriptors of their own, which these limits leave them none of.
        if (testing::sanitized && testCase.limit.resource == RLIMIT_NOFILE) continue;
        const fs::path directory = testing::makeTemporaryDirectory();
        writeFile(directory / "keys.txt", testCase.keys);
        if (testCase.budgetAfter) writeFile(directory / budgetFileName, testing::previousBudget());
        const LimitedRun run = runLimited(directory, testCase.limit);
        EXPECT_EQ(run.status, testCase.status) << run.output;
        EXPECT_NE(run.output.find(testCase.output), std::string::npos) << run.output;
        if (testCase.budgetAfter) {
            EXPECT_EQ(readFile(directory / budgetFileName), *testCase.budgetAfter);
        } else {
            EXPECT_FALSE(fs::exists(directory / budgetFileName));
        }
        fs::remove_all(directory);
    }
}

}  // namespace
}  // namespace quillfern
