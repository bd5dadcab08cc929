// SAVE BUDGET and HELP on real files that the system refuses: a read-only BUDGET.DAT and a
// directory of that name are refused with Path/File access error before anything is written, a
// link whose way leads through a plain file is Path not found, a symbolic link is saved through to
// its target, and a process without a free handle cannot find the help file. Whatever the outcome,
// nothing is left in the directory but what stood there.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fault_session.h"
#include "support/sanitizers.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::describe;
using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::previousBudget;
using testing::readFile;
using testing::SessionOptions;
using testing::SessionResult;
using testing::writeFile;

// Every name under `directory`, relative to it, sorted.
std::vector<std::string> namesUnder(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(entry.path().lexically_relative(directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RealFiles : public ::testing::Test {
  protected:
    RealFiles() : directory_(testing::makeTemporaryDirectory()) {}
    ~RealFiles() override {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    SessionResult run(const std::string& keys) {
        SessionOptions options;
        options.directory = directory_;
        options.keys = keys;
        return testing::runSession(options);
    }

    fs::path directory_;
};

enum class Standing { readOnlyFile, directoryOfThatName, linkThroughAPlainFile };

const char* nameOf(Standing standing) {
    switch (standing) {
        case Standing::readOnlyFile:
            return "a read-only BUDGET.DAT";
        case Standing::directoryOfThatName:
            return "a directory named BUDGET.DAT";
        case Standing::linkThroughAPlainFile:
            return "a link through a plain file";
    }
    return "";
}

struct RefusedSaveCase {
    Standing standing;
    TrapState trap;
    int expected;
};

TEST_F(RealFiles, ASaveTheSystemRefusesWritesNothing) {
    const RefusedSaveCase cases[] = {
        {Standing::readOnlyFile, TrapState::disarmed, pathFileAccessError},
        {Standing::readOnlyFile, TrapState::armed, pathFileAccessError},
        {Standing::directoryOfThatName, TrapState::disarmed, pathFileAccessError},
        {Standing::directoryOfThatName, TrapState::armed, pathFileAccessError},
        {Standing::linkThroughAPlainFile, TrapState::disarmed, pathNotFound},
        {Standing::linkThroughAPlainFile, TrapState::armed, pathNotFound},
    };
    for (const RefusedSaveCase& testCase : cases) {
        SCOPED_TRACE(nameOf(testCase.standing) + describe(testCase.trap));
        fs::remove_all(directory_);
        fs::create_directory(directory_);
        const fs::path budget = directory_ / budgetFileName;
        std::vector<std::string> before;
        switch (testCase.standing) {
            case Standing::readOnlyFile:
                writeFile(budget, previousBudget());
                fs::permissions(
                    budget, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                break;
            case Standing::directoryOfThatName:
                fs::create_directory(budget);
                break;
            case Standing::linkThroughAPlainFile:
                writeFile(directory_ / "PLAIN", "");
                fs::create_symlink("PLAIN/REAL.DAT", budget);
                break;
        }
        before = namesUnder(directory_);
        // Armed: an OPEN BUDGET first, which loads the read-only file or fails on the others.
        std::string keys;
        if (testCase.trap == TrapState::armed) {
            keys = testCase.standing == Standing::readOnlyFile ? "20{Enter}" : "2";
        }
        keys += testCase.trap == TrapState::armed ? "3{snap}0" : "3x";
        const SessionResult result = run(keys);

        if (testCase.trap == TrapState::armed) {
            expectSilentMenu(result);
        } else {
            expectFatalReport(result, testCase.expected);
        }
        EXPECT_EQ(namesUnder(directory_), before);
        if (testCase.standing == Standing::readOnlyFile) {
            EXPECT_EQ(readFile(budget), previousBudget());
            EXPECT_EQ(fs::status(budget).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        if (testCase.standing == Standing::directoryOfThatName) {
            EXPECT_TRUE(fs::is_empty(budget));
        }
    }
}

TEST_F(RealFiles, ASymbolicLinkIsSavedThroughToItsTarget) {
    fs::create_directory(directory_ / "STORE");
    writeFile(directory_ / "STORE" / "REAL.DAT", previousBudget());
    fs::create_symlink("STORE/REAL.DAT", directory_ / budgetFileName);
    // OPEN BUDGET loads through the link, SAVE BUDGET writes the loaded sheet back through it.
    const SessionResult result = run("20{Enter}3{snap}0");
    expectSilentMenu(result);
    EXPECT_TRUE(fs::is_symlink(directory_ / budgetFileName));
    EXPECT_EQ(fs::read_symlink(directory_ / budgetFileName), "STORE/REAL.DAT");
    const std::string saved = readFile(directory_ / "STORE" / "REAL.DAT");
    EXPECT_EQ(saved.substr(0, 18), "\"RENT\",400,0,0,0\r\n");
    EXPECT_EQ(namesUnder(directory_),
              (std::vector<std::string>{budgetFileName, "STORE", "STORE/REAL.DAT"}));
}

using testing::sanitized;

// The process may open no further file: its limit on handles is the lowest one free now.
class NoFreeHandle {
  public:
    NoFreeHandle() {
        // The font is read once for the whole test program; it must be in before the handles go.
        testing::testFont();
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &previous_), 0);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        EXPECT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit limited = previous_;
        limited.rlim_cur = static_cast<rlim_t>(lowestFree);
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
    }
    ~NoFreeHandle() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
    NoFreeHandle(const NoFreeHandle&) = delete;
    NoFreeHandle& operator=(const NoFreeHandle&) = delete;

  private:
    rlimit previous_{};
};

TEST_F(RealFiles, WithoutAFreeHandleTheHelpFileIsNotFound) {
    if (sanitized) GTEST_SKIP() << "the sanitizers need file handles of their own";
    writeFile(directory_ / "READAT.TXT", testing::faultFixture("help.txt"));
    SessionResult fatal;
    {
        const NoFreeHandle limit;
        fatal = run("9x");
    }
    expectFatalReport(fatal, fileNotFound);
}

TEST_F(RealFiles, WithoutAFreeHandleASaveCannotCreateItsFile) {
    if (sanitized) GTEST_SKIP() << "the sanitizers need file handles of their own";
    writeFile(directory_ / budgetFileName, previousBudget());
    SessionResult fatal;
    {
        const NoFreeHandle limit;
        fatal = run("3x");
    }
    expectFatalReport(fatal, tooManyFiles);
    EXPECT_EQ(namesUnder(directory_), std::vector<std::string>{budgetFileName});
    EXPECT_EQ(readFile(directory_ / budgetFileName), previousBudget());
}

}  // namespace
}  // namespace quillfern
