// Signals end the program wherever it waits: SIGTERM and SIGHUP while it waits on a print command
// or a FIFO that takes no more, on a print command that does not finish at the end, or on a
// command interpreter that does not end, end it as a key read would (files closed, the child
// ended too, a print command with everything it started) and then by the signal; SIGINT there is
// a break that acts at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fault_session.h"
#include "program_process.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// Sixty tables, more than a pipe holds: printing waits once the reader takes nothing.
const std::string manyTables = std::string(60, '4');

enum class Wait {
    commandTakingNothing,
    fifoTakingNothing,
    commandNotFinishingAtTheEnd,
    interpreter
};

const char* nameOf(Wait wait) {
    switch (wait) {
        case Wait::commandTakingNothing:
            return "a print command that reads nothing";
        case Wait::fifoTakingNothing:
            return "a FIFO whose reader reads nothing";
        case Wait::commandNotFinishingAtTheEnd:
            return "a print command that does not finish at the end";
        case Wait::interpreter:
            return "a command interpreter that does not end";
    }
    return "";
}

bool processGone(const fs::path& pidFile) {
    const std::string text = testing::readFile(pidFile);
    if (text.empty()) return true;
    const pid_t child = static_cast<pid_t>(std::stol(text));
    // Reaped by the program, or at least ended (a zombie of init's until it is reaped).
    const std::string state = testing::readFile("/proc/" + std::to_string(child) + "/stat");
    return state.empty() || state.find(") Z") != std::string::npos;
}

TEST(SignalEnd, AWaitOutsideTheProgramEndsOnSignal) {
    struct Case {
        Wait wait;
        int signal;
        int status;  // as the shell gives it
        bool showsBreak = false;
    };
    const Case cases[] = {
        {Wait::commandTakingNothing, SIGTERM, 128 + SIGTERM},
        {Wait::commandTakingNothing, SIGHUP, 128 + SIGHUP},
        {Wait::fifoTakingNothing, SIGTERM, 128 + SIGTERM},
        {Wait::fifoTakingNothing, SIGINT, 0, true},
        {Wait::commandNotFinishingAtTheEnd, SIGTERM, 128 + SIGTERM},
        {Wait::interpreter, SIGTERM, 128 + SIGTERM},
        {Wait::interpreter, SIGHUP, 128 + SIGHUP},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(nameOf(testCase.wait)) + ", signal " +
                     std::to_string(testCase.signal));
        const fs::path directory = testing::makeTemporaryDirectory();
        const std::string pidFile = (directory / "child.pid").string();
        std::vector<std::string> arguments{"--keys=keys.txt", "--screen=screens.txt"};
        std::vector<std::string> environment;
        int reader = -1;
        switch (testCase.wait) {
            case Wait::commandTakingNothing:
                writeFile(directory / "keys.txt", manyTables + "0");
                arguments.push_back("--printer=|echo $$ > " + pidFile + "; exec sleep 600");
                break;
            case Wait::fifoTakingNothing:
                writeFile(directory / "keys.txt", manyTables + "0x");
                ASSERT_EQ(::mkfifo((directory / "printer").c_str(), 0600), 0);
                reader = ::open((directory / "printer").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                arguments.push_back("--printer=printer");
                break;
            case Wait::commandNotFinishingAtTheEnd:
                writeFile(directory / "keys.txt", "40");
                arguments.push_back("--printer=|echo $$ > " + pidFile +
                                    "; cat >/dev/null; exec sleep 600");
                break;
            case Wait::interpreter:
                writeFile(directory / "keys.txt", "90");
                writeFile(directory / testing::helpFileName, "ONE LINE\r\n");
                writeFile(directory / "interpreter.sh",
                          "#!/bin/sh\necho $$ > " + pidFile + "\nexec sleep 600\n");
                fs::permissions(directory / "interpreter.sh", fs::perms::owner_all);
                environment.push_back("COMSPEC=" + (directory / "interpreter.sh").string());
                break;
        }
        writeFile(directory / budgetFileName, testing::previousBudget());
        testing::ProgramProcess program(directory, arguments, {}, environment);
        // Long enough for the program to reach its wait; a signal that came sooner would end it
        // at a key read, which the status alone would not tell apart, so the child's pid file
        // (written once the wait is under way) is waited for too.
        for (int look = 0; look < 200 && testCase.wait != Wait::fifoTakingNothing &&
                           testing::readFile(pidFile).empty();
             ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        program.signal(testCase.signal);
        const testing::ProcessEnd end = program.wait(std::chrono::seconds(10));
        EXPECT_EQ(end.status, testCase.status) << end.standardError;
        EXPECT_EQ(testing::readFile(directory / budgetFileName), testing::previousBudget());
        if (testCase.wait != Wait::fifoTakingNothing) {
            EXPECT_TRUE(processGone(pidFile));
        }
        if (testCase.showsBreak) {
            EXPECT_NE(testing::readFile(directory / "screens.txt").find("*Break*"),
                      std::string::npos);
        }
        if (reader >= 0) ::close(reader);
        fs::remove_all(directory);
    }
}

// The processes still running (not zombies) whose command line is exactly `arguments`.
std::vector<pid_t> processesRunning(const std::vector<std::string>& arguments) {
    std::string wanted;
    for (const std::string& argument : arguments) wanted += argument + '\0';
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (testing::readFile(entry.path() / "cmdline") != wanted) continue;
        const std::string state = testing::readFile(entry.path() / "stat");
        if (!state.empty() && state.find(") Z") == std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

// A print command runs in a process group of its own, which a signal that ends the program ends
// whole: the shell that runs the command and what the shell started, also one that ignores
// SIGTERM (killed a second later).
TEST(SignalEnd, PrintCommandAndAllItStartedEndWithTheProgram) {
    // A duration no other process has, so that the sleep the command started can be found.
    const std::string duration = "1000." + std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string command;
        std::string keys;
    };
    const Case cases[] = {
        {"a command waited for at the end", "sleep " + duration, "40"},
        {"a command that takes nothing while printing", "sleep " + duration, manyTables + "0"},
        {"a command that ignores SIGTERM", "trap '' TERM; sleep " + duration, "40"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path directory = testing::makeTemporaryDirectory();
        writeFile(directory / "keys.txt", testCase.keys);
        testing::ProgramProcess program(directory,
                                        {"--keys=keys.txt", "--printer=|" + testCase.command});
        std::vector<pid_t> sleeping;
        for (int look = 0; look < 500 && sleeping.empty(); ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sleeping = processesRunning({"sleep", duration});
        }
        ASSERT_EQ(sleeping.size(), 1u);
        // Long enough for the program to reach its wait on the command.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        program.signal(SIGTERM);
        const testing::ProcessEnd end = program.wait(std::chrono::seconds(10));
        EXPECT_EQ(end.status, 128 + SIGTERM) << end.standardError;
        // Gone when the program has gone, or at most a zombie no one has reaped yet.
        EXPECT_EQ(processesRunning({"sleep", duration}), std::vector<pid_t>{});
        for (const pid_t left : processesRunning({"sleep", duration})) ::kill(left, SIGKILL);
        fs::remove_all(directory);
    }
}

}  // namespace
}  // namespace quillfern
