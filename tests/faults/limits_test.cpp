// The process limits a shell can set (ulimit) are errors the program reports, not deaths: a
// file-size limit fails the save with "Disk full" instead of SIGXFSZ ending the program, and a
// start that cannot have the descriptors it needs says so with the start-up status.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "fault_session.h"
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

// Runs the program headless in `directory` under `limit` (ulimit's option and value), its
// screens written to standard output. The shell's own redirection is made before the limit, so
// that the shell needs no descriptor of its own under it.
LimitedRun runLimited(const fs::path& directory, const std::string& limit) {
    const std::string command = "exec 2>&1; cd '" + directory.string() + "' && ulimit " + limit +
                                " && exec '" QUILLFERN_BINARY
                                "' --display=headless --keys=keys.txt "
                                "--clock=2002-03-04T10:15:42.00 --screen=/dev/stdout";
    LimitedRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(Limits, AreReportedAsErrors) {
    const std::string noDescriptors =
        ": too many open files (the limit on open files, ulimit -n, is too low)\n";
    struct Case {
        const char* name;
        std::string limit;
        std::string keys;
        int status;
        std::string output;                      // what the output holds
        std::optional<std::string> budgetAfter;  // BUDGET.DAT after the run, or none
    };
    const Case cases[] = {
        // No file may grow: the save's first write fails with EFBIG.
        {"a file-size limit, SAVE BUDGET before OPEN BUDGET", "-f 0", "3 ", 0,
         "Disk full in line No line number in module BUDGET3  at address ", std::nullopt},
        // With the trap armed the menu comes back, and the program runs on to its end.
        {"a file-size limit, SAVE BUDGET after OPEN BUDGET", "-f 0", " 20{Enter}3{snap}0", 0,
         "ENTER CHOICE", testing::previousBudget()},
        // Standard input, output and error, the key script and the screen file: no descriptor is
        // left for the screen file under 4, nor for the signal pipe under 5.
        {"four descriptors", "-n 4", "0", 2,
         "quillfern: /dev/stdout: cannot write the file" + noDescriptors,
         testing::previousBudget()},
        {"five descriptors", "-n 5", "0", 2,
         "quillfern: cannot create the signal pipe" + noDescriptors, testing::previousBudget()},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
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
