// Every failure of SAVE BUDGET and OPEN BUDGET as the person sees it, in both states of the trap:
// before any OPEN BUDGET a failed save is the fatal report; once the trap is armed, the menu comes
// back with the bell and says on its rows 20 and 21 which operation failed, in the numbered
// error's own words, and what it left behind. The next menu key clears it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fault_session.h"

namespace quillfern {
namespace {

using testing::describe;
using testing::expectFatalReport;
using testing::FaultServices;
using testing::FileFault;
using testing::FileStep;
using testing::platformErrorFor;
using testing::previousBudget;
using testing::rowsOf;
using testing::SessionOptions;
using testing::SessionResult;
using testing::TemporaryDirectory;

enum class Failure { readOnlyFile, readOnlyDirectory, fullDisk, damagedFile, missingFile };

const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::readOnlyFile:
            return "a read-only BUDGET.DAT";
        case Failure::readOnlyDirectory:
            return "a directory that takes no new file";
        case Failure::fullDisk:
            return "a full disk";
        case Failure::damagedFile:
            return "a BUDGET.DAT cut short";
        case Failure::missingFile:
            return "no BUDGET.DAT";
    }
    return "";
}

// The first five records of the previous budget: the load stops in the sixth.
std::string damagedBudget() {
    const std::string whole = previousBudget();
    std::size_t end = 0;
    for (int line = 0; line < 5; ++line) end = whole.find('\n', end) + 1;
    return whole.substr(0, end);
}

// A session in a directory of its own holding `failure`. The read-only file is a real one, as the
// system refuses it; the rest are the in-memory service's, which fails as the system would.
class FailureSession {
  public:
    explicit FailureSession(Failure failure) {
        switch (failure) {
            case Failure::readOnlyFile:
                directory_.emplace();
                testing::writeFile(directory_->path() / budgetFileName, previousBudget());
                ::chmod((directory_->path() / budgetFileName).c_str(), 0444);
                break;
            case Failure::readOnlyDirectory:
                // Refused where the new file would be made beside it, as EACCES is.
                services_.files.fault =
                    FileFault{FileStep::openForWriting, budgetFileName,
                              platformErrorFor(EACCES, FileStep::openForWriting)};
                break;
            case Failure::fullDisk:
                services_.files.diskSpace = 100;
                break;
            case Failure::damagedFile:
                services_.files.files[budgetFileName] = damagedBudget();
                break;
            case Failure::missingFile:
                services_.files.files.erase(budgetFileName);
                break;
        }
    }

    SessionResult run(const std::string& keys) {
        if (!directory_) return services_.run(keys);
        SessionOptions options;
        options.directory = directory_->path();
        options.keys = keys;
        return testing::runSession(options);
    }

  private:
    FaultServices services_;
    std::optional<TemporaryDirectory> directory_;  // the real one, for the read-only file alone
};

enum class Operation { save, open };

struct NoticeCase {
    Failure failure;
    Operation operation;
    TrapState trap;  // as the failing operation finds it
    int code;
    const char* detail;  // row 21; nothing for a fatal report
};

// The menu's rows 20 and 21 as a notice writes them, from column 15.
std::string noticeRows(const std::string& failure, const std::string& detail) {
    return std::string(14, ' ') + failure + "\n" +
           (detail.empty() ? std::string() : std::string(14, ' ') + detail) + "\n";
}

// The keys that bring the trap to the state, run the operation and snap the menu that follows.
// A save is armed by loading the previous budget (answering the edit question 0). An OPEN BUDGET
// finds the trap disarmed when it is the first of the run, and armed after one that failed on the
// same file before it.
std::string keysFor(const NoticeCase& testCase) {
    if (testCase.operation == Operation::save) {
        return testCase.trap == TrapState::armed ? "20{Enter}3{snap}0" : "3x";
    }
    return testCase.trap == TrapState::armed ? "22{snap}0" : "2{snap}0";
}

TEST(FailureNotice, EachFailureInBothTrapStates) {
    const std::string saveDetail = "BUDGET.DAT is as it was; the sheet is not saved.";
    const std::string partDetail = "The sheet now holds part of BUDGET.DAT only.";
    const std::string sameDetail = "The sheet is as it was.";
    const NoticeCase cases[] = {
        {Failure::readOnlyFile, Operation::save, TrapState::disarmed, pathFileAccessError, ""},
        {Failure::readOnlyFile, Operation::save, TrapState::armed, pathFileAccessError,
         saveDetail.c_str()},
        {Failure::readOnlyDirectory, Operation::save, TrapState::disarmed, pathFileAccessError, ""},
        {Failure::readOnlyDirectory, Operation::save, TrapState::armed, pathFileAccessError,
         saveDetail.c_str()},
        {Failure::fullDisk, Operation::save, TrapState::disarmed, diskFull, ""},
        {Failure::fullDisk, Operation::save, TrapState::armed, diskFull, saveDetail.c_str()},
        {Failure::damagedFile, Operation::open, TrapState::disarmed, inputPastEndOfFile,
         partDetail.c_str()},
        {Failure::damagedFile, Operation::open, TrapState::armed, inputPastEndOfFile,
         partDetail.c_str()},
        {Failure::missingFile, Operation::open, TrapState::disarmed, fileNotFound,
         sameDetail.c_str()},
        {Failure::missingFile, Operation::open, TrapState::armed, fileNotFound, sameDetail.c_str()},
    };
    for (const NoticeCase& testCase : cases) {
        SCOPED_TRACE(nameOf(testCase.failure) + describe(testCase.trap));
        FailureSession session(testCase.failure);
        const SessionResult result = session.run(keysFor(testCase));
        const bool fatal =
            testCase.operation == Operation::save && testCase.trap == TrapState::disarmed;
        if (fatal) {
            expectFatalReport(result, testCase.code);
            continue;
        }
        const std::string& menu = result.screens.at(0);
        EXPECT_EQ(rowsOf(menu, 1, 19),
                  rowsOf(testing::readFixture("screens/menu.screen.txt"), 1, 19));
        const std::string operation =
            testCase.operation == Operation::save ? "SAVE BUDGET" : "OPEN BUDGET";
        EXPECT_EQ(
            rowsOf(menu, 20, 21),
            noticeRows(operation + " failed: " + errorMessage(testCase.code), testCase.detail))
            << menu;
        // Light red for what failed, light grey for what it left.
        EXPECT_EQ(rowsOf(result.colours.at(0), 20, 20).substr(14, 4), "CCCC");
        EXPECT_EQ(rowsOf(result.colours.at(0), 21, 21).substr(14, 3), "777");
        EXPECT_GE(result.bells, 1);
        // Nothing of it is left on the exit screen the next key leads to.
        EXPECT_EQ(result.finalScreen().find("failed"), std::string::npos);
    }
}

TEST(FailureNotice, TheNextMenuKeyClearsIt) {
    FaultServices services;
    services.files.files.erase(budgetFileName);
    // A key that only redraws the menu, then the menu as it is without the failure.
    const SessionResult result = services.run("2{snap}5{snap}0");
    ASSERT_EQ(result.screens.size(), 3u);
    EXPECT_NE(result.screens[0].find("OPEN BUDGET failed: File not found"), std::string::npos);
    EXPECT_EQ(rowsOf(result.screens[1], 1, 27),
              rowsOf(testing::readFixture("screens/menu.screen.txt"), 1, 27));
    EXPECT_EQ(result.bells, 1);
}

TEST(FailureNotice, KeysTheMenuIgnoresLeaveItStanding) {
    FaultServices services;
    services.files.files.erase(budgetFileName);
    const SessionResult result = services.run("2 {Enter}-{snap}0");
    EXPECT_NE(result.screens[0].find("OPEN BUDGET failed: File not found"), std::string::npos);
}

TEST(FailureNotice, HelpNamesItself) {
    // HELP with its file missing, the trap armed by an OPEN BUDGET that found no file.
    FaultServices services;
    services.files.files.erase(budgetFileName);
    services.files.files.erase(testing::helpFileName);
    const SessionResult result = services.run("29{snap}0");
    EXPECT_EQ(rowsOf(result.screens.at(0), 20, 21), noticeRows("HELP failed: File not found", ""));
}

}  // namespace
}  // namespace quillfern
