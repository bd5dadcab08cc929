// The built program's command line and headless runs, started as a separate process: option
// errors, --help and --version, key scripts from standard input, the dumps, and the status when
// the script runs out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/session.h"

namespace quillfern {
namespace {

using testing::BinaryResult;
using testing::readFile;
using testing::runBinary;

// Runs the built program as a child process and checks what a caller sees: exit status, both
// output streams and dump files. The runs set the statuses apart: 0 for a normal end, 1 when
// --help or --version cannot be written, 2 for bad options, bad key scripts or failed dumps, and 3
// when the script runs out. Most runs go through runBinary, with the keys as text on standard
// input; those needing a special standard output go through the shell. Tests that make files work
// in a temporary directory and remove it at their end.
std::size_t lineCount(const std::string& text) {
    // Newlines are counted, so a last line without one does not add to the result.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct BadCommandLine {
    // The option at fault comes last in each case, because the failure message names the case by
    // its last argument.
    std::vector<std::string> arguments;
    const char* error;
};

TEST(ProgramBinary, BadCommandLinesAreOneLineAndStatusTwo) {
    const BadCommandLine cases[] = {
        {{"--bogus"}, "quillfern: unknown option \"--bogus\" (see --help)\n"},
        {{"--display=tty"},
         "quillfern: --display must be headless, terminal or window, not \"tty\"\n"},
        {{"--display=headless", "--clock=yesterday"},
         "quillfern: --clock needs a moment YYYY-MM-DDTHH:MM:SS.hh, not \"yesterday\"\n"},
        {{"--display=headless", "--keys=/nonexistent/keys.txt"},
         "quillfern: /nonexistent/keys.txt: cannot read the key script\n"},
        {{"--display=headless", "--keys=-", "--screen=/nonexistent/screen.txt"},
         "quillfern: /nonexistent/screen.txt: cannot write the file\n"},
        {{"--display=headless", "--keys=/"},
         "quillfern: /: cannot read the key script: it is a directory\n"},
        {{"--keys=-"}, "quillfern: --keys is for headless runs: add --display=headless\n"},
    };
    for (const BadCommandLine& bad : cases) {
        const BinaryResult result = runBinary(bad.arguments);
        EXPECT_EQ(result.status, 2) << bad.arguments.back();
        // The whole stream is compared, so a second line or a missing newline fails as well as a
        // wrong word.
        EXPECT_EQ(result.standardError, bad.error);
        EXPECT_EQ(result.standardOutput, "");
    }
}

// Dumps that could not be written, to a device that is full: the run itself goes on to its
// end, and its status says that what was asked for is missing.
TEST(ProgramBinary, DumpsThatCannotBeWrittenMakeTheStatusTwo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // /dev/full can be opened, but writing to it fails for lack of space. This reaches the failure
    // at writing, unlike the /nonexistent path above, which cannot be opened at all.
    for (const char* dump : {"--screen=/dev/full", "--colors=/dev/full", "--png=/dev/full"}) {
        const BinaryResult result = runBinary(
            {"--display=headless", "--clock=2002-03-04T10:15:42.00", "--keys=-", dump}, "{Shift}0");
        EXPECT_EQ(result.status, 2) << dump;
        EXPECT_EQ(lineCount(result.standardError), 1u) << result.standardError;
    }
}

TEST(ProgramBinary, BadKeyScriptIsReportedWithItsPlace) {
    const BinaryResult result = runBinary({"--display=headless", "--keys=-"}, "0\n{Entr}");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.standardError,
              "quillfern: key script: line 2, column 1: unknown key {Entr}\n");
}

TEST(ProgramBinary, HelpAndVersion) {
    const BinaryResult help = runBinary({"--help"});
    EXPECT_EQ(help.status, 0);
    // The first 48 characters end in the middle of "window"; the count must change together with
    // the expected text.
    EXPECT_EQ(help.standardOutput.substr(0, 48),
              "usage: quillfern [--display=headless|terminal|wi");
    EXPECT_EQ(runBinary({"-h"}).standardOutput, help.standardOutput);
    const BinaryResult version = runBinary({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.standardOutput.substr(0, version.standardOutput.find('\n')),
              "Quillfern Personal Finance v3.04.2002");
    EXPECT_NE(version.standardOutput.find("\nCopyright (C) 2002 Quillfern Software\n"),
              std::string::npos);
}

// The version the program reports is the one its screens show.
TEST(ProgramBinary, VersionIsTheOneTheExitScreenShows) {
    // Naming /dev/stdout as the dump file brings the screen back in standardOutput, with no
    // directory to make or clean up.
    const BinaryResult exit =
        runBinary({"--display=headless", "--keys=-", "--screen=/dev/stdout"}, "{Shift}0");
    const BinaryResult version = runBinary({"--version"});
    const std::string first = version.standardOutput.substr(0, version.standardOutput.find('\n'));
    // Takes the last word: "Quillfern Personal Finance v3.04.2002" gives "v3.04.2002". With no
    // space in the line, rfind's npos plus 1 wraps to 0 and the whole line is kept, which the
    // check for 'v' would then most likely reject.
    const std::string release = first.substr(first.rfind(' ') + 1);
    EXPECT_EQ(release.front(), 'v') << first;
    // The space before and the newline after make the release match as a whole word at the end of
    // a screen row, not as part of a longer one.
    EXPECT_NE(exit.standardOutput.find(" " + release + "\n"), std::string::npos)
        << exit.standardOutput;
}

// --help and --version written where nothing fits: one line of error and status 1, not success.
TEST(ProgramBinary, HelpAndVersionThatCannotBeWrittenFail) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::filesystem::path directory = testing::makeTemporaryDirectory();
    for (const char* option : {"--help", "--version"}) {
        // The shell makes the full device the program's real standard output. Each run's
        // redirection empties the error file first, so the second option's message is not added to
        // the first's.
        const std::string command = std::string("'") + QUILLFERN_BINARY + "' " + option +
                                    " >/dev/full 2>'" + (directory / "error").string() + "'";
        const int status = std::system(command.c_str());
        // The exit code has a meaning only if the shell ended normally, so this is checked before
        // WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 1) << option;
        EXPECT_EQ(readFile(directory / "error"),
                  "quillfern: cannot write to standard output: No space left on device\n");
    }
    std::filesystem::remove_all(directory);
}

TEST(ProgramBinary, DumpsMatchTheGoldenScreens) {
    const std::filesystem::path directory = testing::makeTemporaryDirectory();
    // The two {snap} keys record the title and, after the space, the menu; 0 then leaves, and the
    // exit screen is added without a {snap}. The dumps therefore hold three screens in that order,
    // as the joined fixtures do. The clock is fixed so that the run does not depend on the time of
    // day.
    const BinaryResult result =
        runBinary({"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00",
                   "--screen=screen.txt", "--colors=colours.txt", "--png=final.png"},
                  "{snap} {snap}0", directory);
    EXPECT_EQ(result.status, 0) << result.standardError;
    const std::string fixtures = std::string(QUILLFERN_FIXTURES) + "/screens/";
    EXPECT_EQ(readFile(directory / "screen.txt"), readFile(fixtures + "title.screen.txt") +
                                                      readFile(fixtures + "menu.screen.txt") +
                                                      readFile(fixtures + "exit.screen.txt"));
    EXPECT_EQ(readFile(directory / "colours.txt"), readFile(fixtures + "title.colours.txt") +
                                                       readFile(fixtures + "menu.colours.txt") +
                                                       readFile(fixtures + "exit.colours.txt"));
    // These 8 bytes are the signature that opens a PNG file; the picture itself is not compared.
    EXPECT_EQ(readFile(directory / "final.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
    std::filesystem::remove_all(directory);
}

TEST(ProgramBinary, ScriptRunningOutEndsWithStatusThreeAndTheLastScreen) {
    const std::filesystem::path directory = testing::makeTemporaryDirectory();
    // The single space leads from the title to the menu, where the program waits for a key that
    // never comes. The screen dump must be written even on this early end.
    const BinaryResult result = runBinary(
        {"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00", "--screen=screen.txt"},
        " ", directory);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.standardError,
              "quillfern: the key script ran out while the program waited for a key\n");
    const std::string screen = readFile(directory / "screen.txt");
    EXPECT_EQ(lineCount(screen), 30u);
    EXPECT_NE(screen.find("ENTER CHOICE"), std::string::npos);
    std::filesystem::remove_all(directory);
}

TEST(ProgramBinary, RedirectedConsoleSendsTheReportToStandardOutput) {
    // A FIFO that nobody reads stands for a printer that is not ready.
    const std::filesystem::path directory = testing::makeTemporaryDirectory();
    // The FIFO must exist before the program starts. The printer option names it by a relative
    // path, which works because the run starts in this directory.
    ASSERT_EQ(mkfifo((directory / "printer").c_str(), 0600), 0);
    const BinaryResult result =
        runBinary({"--display=headless", "--keys=-", "--console-redirected", "--printer=printer"},
                  "4", directory);
    EXPECT_EQ(result.status, 0);  // no key is awaited after the report
    const std::string start =
        "\r\nDevice timeout in line No line number in module BUDGET3  at address ";
    // The 9 is the length of an address such as 2197:0320, four digits, a colon and four digits,
    // and the 2 is the closing CR LF. The address itself is not compared. A wrong length stops the
    // test here, before substr could be asked to start beyond the end and throw.
    ASSERT_EQ(result.standardOutput.size(), start.size() + 9 + 2) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.substr(0, start.size()), start);
    EXPECT_EQ(result.standardOutput.substr(start.size() + 9), "\r\n");
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace quillfern
