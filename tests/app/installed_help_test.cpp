// The help installed with the program: the build installed under a prefix of the test's own, as
// a person or a package installs it, and that copy started in an empty directory; and the
// program run from its build tree, which shows the source tree's help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/installed_help.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;

// Installs the build under a temporary prefix, runs that copy in a second, empty directory and
// reads the help from its screen dumps. Every test on the fixture gets a fresh installation, so
// one may delete the installed help without harming another. Files the tests make go under the
// prefix, which leaves the working directory free to show whether the program wrote there. The
// BuildTree test needs no installation: it runs the built program in directories with and without
// a help file of their own.
class InstalledCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix_ = testing::makeTemporaryDirectory();
        empty_ = testing::makeTemporaryDirectory();
        // The paths are in single quotes so that spaces in them survive the shell. The log lies
        // inside the prefix, so it is removed along with it.
        const std::string command = std::string("'") + QUILLFERN_CMAKE + "' --install '" +
                                    QUILLFERN_BUILD_DIR + "' --prefix '" + prefix_.string() +
                                    "' > '" + (prefix_ / "install.log").string() + "' 2>&1";
        // A failed installation ends SetUp here with the log as the message; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_EQ(std::system(command.c_str()), 0) << testing::readFile(prefix_ / "install.log");
        ::unsetenv("COMSPEC");
    }
    void TearDown() override {
        // The overloads taking an error code do not throw on a file system error, so a failed
        // removal does not turn into a test failure.
        std::error_code ignored;
        fs::remove_all(prefix_, ignored);
        fs::remove_all(empty_, ignored);
    }
    fs::path program() const { return prefix_ / "bin" / "quillfern"; }
    fs::path installedHelp() const { return prefix_ / "share" / "quillfern" / "READAT.TXT"; }

    fs::path prefix_;
    fs::path empty_;
};

TEST_F(InstalledCopy, HelpInAnEmptyDirectoryShowsTheInstalledText) {
    ASSERT_TRUE(fs::exists(installedHelp()));
    const fs::path screens = prefix_ / "screens.txt";
    // The first page, then the three page turns, a key for the pause, and the end.
    const testing::BinaryResult result =
        testing::runProgramFile(program(),
                                {"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00",
                                 "--screen=" + screens.string()},
                                "9{snap}   x0", empty_);
    EXPECT_EQ(result.status, 0) << result.standardError;
    const std::string shown = testing::readFile(screens);
    EXPECT_EQ(testing::rowsOf(shown, 1, 1), "QUILLFERN PERSONAL FINANCE - HELP\n");
    // A directory iterator equals the default-made one only at its end, so equality straight after
    // opening means the directory has no entries.
    EXPECT_EQ(fs::directory_iterator(empty_), fs::directory_iterator()) << "wrote a file";
}

TEST_F(InstalledCopy, NeverLooksInTheSourceTree) {
    // The test counts on no help text being found, so a real one at the configured place would
    // spoil it.
    if (fs::exists(configuredHelpFile())) {
        GTEST_SKIP() << "a help text is installed at " << configuredHelpFile();
    }
    // With this file gone and the working directory empty, the source tree's copy is the one that
    // could still be shown by mistake.
    fs::remove(installedHelp());
    const fs::path screens = prefix_ / "screens.txt";
    const testing::BinaryResult result = testing::runProgramFile(
        program(), {"--display=headless", "--keys=-", "--screen=" + screens.string()}, "9x",
        empty_);
    // The missing help is reported on the screen and does not change the exit status.
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_NE(testing::readFile(screens).find("File not found in line"), std::string::npos)
        << testing::readFile(screens);
}

// The program as built, started in other directories.
struct BuildTreeCase {
    const char* name;
    std::string ownHelp;  // READAT.TXT of the directory it starts in; empty: none
    // The newline is part of the row as rowsOf returns it. The help file's own line ends in CR LF,
    // and the CR must not reach the dump.
    std::string firstRow;
};

TEST(BuildTree, HelpShowsTheSourceTreesTextAfterTheCurrentDirectorys) {
    const BuildTreeCase cases[] = {
        {"an empty directory", "", "QUILLFERN PERSONAL FINANCE - HELP\n"},
        {"a directory with its own help", "OWN HELP\r\n", "OWN HELP\n"},
    };
    for (const BuildTreeCase& testCase : cases) {
        // A directory for each case keeps one case's READAT.TXT and dump away from the next.
        const fs::path directory = testing::makeTemporaryDirectory();
        if (!testCase.ownHelp.empty()) {
            testing::writeFile(directory / "READAT.TXT", testCase.ownHelp);
        }
        ::unsetenv("COMSPEC");
        // The script stops after the snapshot without leaving the program, so the status is not
        // checked; standard error is kept for the failure message.
        const testing::BinaryResult result = testing::runBinary(
            {"--display=headless", "--keys=-", "--screen=screens.txt"}, "9{snap}", directory);
        EXPECT_EQ(testing::rowsOf(testing::readFile(directory / "screens.txt"), 1, 1),
                  testCase.firstRow)
            << testCase.name << ": " << result.standardError;
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
}

TEST_F(InstalledCopy, HelpTextAndManualPageNameWhereTheHelpIsInstalled) {
    const testing::BinaryResult usage = testing::runProgramFile(program(), {"--help"});
    // The prefix is a new temporary directory named at installation, so a path fixed when the
    // program was built could not match.
    EXPECT_NE(usage.standardOutput.find(installedHelp().string()), std::string::npos)
        << usage.standardOutput;
    const fs::path manualFile = prefix_ / "manual.txt";
    const std::string unpack = "gzip -dc '" + (prefix_ / "share/man/man1/quillfern.1.gz").string() +
                               "' > '" + manualFile.string() + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0);
    const std::string manual = testing::readFile(manualFile);
    EXPECT_NE(manual.find(installedHelp().string()), std::string::npos);
    // Any @ counts as a leftover placeholder, so the manual page cannot use that character in its
    // text, not even in an address.
    EXPECT_EQ(manual.find('@'), std::string::npos) << "a placeholder is left in the manual page";
}

}  // namespace
}  // namespace quillfern
