// The files a run makes beside BUDGET.DAT hold the budget too: the recovery file, the PDF
// printout, the printer's output file and the screen dumps each take BUDGET.DAT's permission bits,
// so a budget kept private (0600) leaves no copy that other users may read, whatever the umask. A
// file that stood there already keeps its own mode.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fault_session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::previousBudget;
using testing::SessionOptions;
using testing::TemporaryDirectory;
using testing::writeFile;

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 07777;
    return status.st_mode & 07777;
}

// OPEN BUDGET, a changed salary, PRINT BUDGET, and the EXIT that keeps the unsaved change.
const std::string loadPrintChangeAndExit = "20{Enter}1999{Enter}{Enter}0{Enter}40";

TEST(PrivateCopies, TheFilesARunMakesTakeTheBudgetsMode) {
    for (const mode_t budgetMode : {0600, 0640, 0644}) {
        for (const char* printout : {"BUDGET.PDF", "PRINTER.OUT"}) {
            SCOPED_TRACE(std::to_string(budgetMode) + " " + printout);
            TemporaryDirectory directory;
            writeFile(directory.path() / budgetFileName, previousBudget());
            ::chmod((directory.path() / budgetFileName).c_str(), budgetMode);
            SessionOptions options;
            options.directory = directory.path();
            options.printer = printout;
            options.keys = loadPrintChangeAndExit;
            // A umask that would let every user read what is made.
            const mode_t previousMask = ::umask(0);
            const testing::SessionResult result = testing::runSession(options);
            ::umask(previousMask);
            ASSERT_EQ(result.ending.recovery.path, "BUDGET.SAV");
            EXPECT_EQ(modeOf(directory.path() / "BUDGET.SAV"), budgetMode);
            EXPECT_EQ(modeOf(directory.path() / printout), budgetMode);
            EXPECT_EQ(modeOf(directory.path() / budgetFileName), budgetMode);
        }
    }
}

TEST(PrivateCopies, APrintoutThereAlreadyKeepsItsMode) {
    TemporaryDirectory directory;
    writeFile(directory.path() / budgetFileName, previousBudget());
    ::chmod((directory.path() / budgetFileName).c_str(), 0600);
    writeFile(directory.path() / "BUDGET.PDF", "");
    ::chmod((directory.path() / "BUDGET.PDF").c_str(), 0640);
    SessionOptions options;
    options.directory = directory.path();
    options.printer = "BUDGET.PDF";
    options.keys = "20{Enter}40";
    testing::runSession(options);
    EXPECT_EQ(modeOf(directory.path() / "BUDGET.PDF"), 0640u);
    EXPECT_GT(fs::file_size(directory.path() / "BUDGET.PDF"), 0u);
}

TEST(PrivateCopies, TheScreenDumpsOfAPrivateBudgetArePrivate) {
    TemporaryDirectory directory;
    writeFile(directory.path() / budgetFileName, previousBudget());
    ::chmod((directory.path() / budgetFileName).c_str(), 0600);
    const mode_t previousMask = ::umask(0);
    const testing::BinaryResult result = testing::runBinary(
        {"--display=headless", "--keys=-", "--screen=screens.txt", "--colors=colours.txt"},
        "20{Enter}{snap}0", directory.path());
    ::umask(previousMask);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(modeOf(directory.path() / "screens.txt"), 0600u);
    EXPECT_EQ(modeOf(directory.path() / "colours.txt"), 0600u);
}

TEST(PrivateCopies, WithoutABudgetTheUmaskDecides) {
    TemporaryDirectory directory;
    SessionOptions options;
    options.directory = directory.path();
    options.printer = "BUDGET.PDF";
    options.keys = "1999{Enter}{Enter}0{Enter}40";
    const mode_t previousMask = ::umask(027);
    testing::runSession(options);
    ::umask(previousMask);
    EXPECT_EQ(modeOf(directory.path() / "BUDGET.SAV"), 0640u);
    EXPECT_EQ(modeOf(directory.path() / "BUDGET.PDF"), 0640u);
}

}  // namespace
}  // namespace quillfern
