// Text memory has a bound: an item of the budget file or a line of the help text longer than
// 32,767 characters is Out of string space, wherever it stands and however it is made (quoted,
// unquoted, a number, a quote that never ends), and a huge file of one item leaves the program's
// memory small.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fault_session.h"
#include "files/file_channel.h"
#include "platform/os/posix_file_service.h"
#include "program_process.h"
#include "support/raised_error.h"
#include "support/sanitizers.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::SessionOptions;
using testing::SessionResult;
using testing::writeFile;

constexpr std::size_t longest = 32767;

// A whole budget file whose first item is `first`; the rest is the usual empty budget.
std::string budgetStartingWith(const std::string& first) {
    std::string file = first + ",1,2,3,4\r\n";
    for (int row = 2; row <= 15; ++row) file += "\"\",0,0,0,0\r\n";
    return file + "650\r\n";
}

SessionResult runIn(const fs::path& directory, const std::string& keys) {
    SessionOptions options;
    options.directory = directory;
    options.keys = keys;
    return testing::runSession(options);
}

TEST(StringSpace, AnItemLongerThanTheLongestTextIsOutOfStringSpace) {
    struct Case {
        const char* name;
        std::string budget;
        bool fits;
    };
    const Case cases[] = {
        {"quoted, the longest", budgetStartingWith("\"" + std::string(longest, 'A') + "\""), true},
        {"quoted, one more", budgetStartingWith("\"" + std::string(longest + 1, 'A') + "\""),
         false},
        {"unquoted, the longest", budgetStartingWith(std::string(longest, 'B')), true},
        {"unquoted, one more", budgetStartingWith(std::string(longest + 1, 'B')), false},
        {"a quote that never ends", "\"" + std::string(100000, 'C'), false},
        {"a number item, one more", "\"RENT\"," + std::string(longest + 1, '1') + ",0,0,0\r\n",
         false},
    };
    PosixFileService files;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path directory = testing::makeTemporaryDirectory();
        writeFile(directory / budgetFileName, testCase.budget);
        FileChannel channel(files);
        channel.openForReading((directory / budgetFileName).string());
        const std::optional<int> raised = testing::errorOf([&] {
            channel.readTextItem();
            for (int week = 1; week <= 4; ++week) channel.readNumberItem();
        });
        channel.release();
        if (testCase.fits) {
            EXPECT_EQ(raised, std::nullopt);
        } else {
            EXPECT_EQ(raised, outOfStringSpace);
        }
        // The whole program: OPEN BUDGET's trap catches it and the menu comes back.
        if (!testCase.fits) expectSilentMenu(runIn(directory, "2{snap}0"));
        fs::remove_all(directory);
    }
}

TEST(StringSpace, AHelpLineLongerThanTheLongestTextIsOutOfStringSpace) {
    const fs::path directory = testing::makeTemporaryDirectory();
    writeFile(directory / testing::helpFileName,
              "FIRST\r\n" + std::string(longest + 1, 'H') + "\r\n");
    expectFatalReport(runIn(directory, "9x"), outOfStringSpace);
    fs::remove_all(directory);
}

TEST(StringSpace, AHundredMegabyteUnendedQuoteLeavesTheMemorySmall) {
    if (testing::sanitized) GTEST_SKIP() << "the sanitizers' own memory would be measured";
    const fs::path directory = testing::makeTemporaryDirectory();
    {
        std::ofstream file(directory / budgetFileName, std::ios::binary);
        file << '"';
        const std::string block(1 << 20, 'Q');
        for (int megabyte = 0; megabyte < 100; ++megabyte) file << block;
    }
    writeFile(directory / "keys.txt", "2{snap}0");
    testing::ProgramProcess program(directory, {"--keys=keys.txt", "--screen=screens.txt"});
    const testing::ProcessEnd end = program.wait();
    EXPECT_EQ(end.status, 0) << end.standardError;
    // The menu came back: the trap caught Out of string space.
    EXPECT_NE(testing::readFile(directory / "screens.txt").find("ENTER CHOICE"), std::string::npos);
    EXPECT_LT(end.peakKibibytes, 16 * 1024);
    fs::remove_all(directory);
}

}  // namespace
}  // namespace quillfern
