// The help installed with the program: the build installed under a prefix of the test's own, as
// a person or a package installs it, and that copy started in an empty directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so each one installs afresh and sees no files of
// another. prefix_ takes the installed tree, the install log and what the tests write, which
// leaves empty_ free to serve purely as a working directory.
class InstalledCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix_ = testing::makeTemporaryDirectory();
        empty_ = testing::makeTemporaryDirectory();
        // Single quotes keep a path with spaces as one word for the shell. The log lies under the
        // prefix so that a failed install can print it below.
        const std::string command = std::string("'") + QUILLFERN_CMAKE + "' --install '" +
                                    QUILLFERN_BUILD_DIR + "' --prefix '" + prefix_.string() +
                                    "' > '" + (prefix_ / "install.log").string() + "' 2>&1";
        // A fatal failure here skips the test's body, but TearDown still runs and removes both
        // directories.
        ASSERT_EQ(std::system(command.c_str()), 0) << testing::readFile(prefix_ / "install.log");
        ::unsetenv("COMSPEC");
    }
    void TearDown() override {
        // With an error code given, remove_all reports a failure there instead of throwing out of
        // the teardown.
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
    // The dump goes under the prefix because the check at the end needs empty_ untouched.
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
    // An iterator over a directory equals the default-built end iterator only when the directory
    // has no entries.
    EXPECT_EQ(fs::directory_iterator(empty_), fs::directory_iterator()) << "wrote a file";
}

TEST_F(InstalledCopy, HelpTextAndManualPageNameWhereTheHelpIsInstalled) {
    const testing::BinaryResult usage = testing::runProgramFile(program(), {"--help"});
    EXPECT_NE(usage.standardOutput.find(installedHelp().string()), std::string::npos)
        << usage.standardOutput;
    const fs::path manualFile = prefix_ / "manual.txt";
    const std::string unpack = "gzip -dc '" + (prefix_ / "share/man/man1/quillfern.1.gz").string() +
                               "' > '" + manualFile.string() + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0);
    const std::string manual = testing::readFile(manualFile);
    EXPECT_NE(manual.find(installedHelp().string()), std::string::npos);
    // One "@" anywhere fails this, so the manual's own text cannot contain the character either.
    EXPECT_EQ(manual.find('@'), std::string::npos) << "a placeholder is left in the manual page";
}

}  // namespace
}  // namespace quillfern
