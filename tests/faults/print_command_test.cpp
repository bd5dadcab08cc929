// A print command never writes on the terminal the program owns: what it prints is dropped,
// receipts and escape sequences alike, and when it fails the last line of its complaints (its
// control characters made harmless) is one note on standard error at the end. Neither a print
// command nor the command interpreter inherits a descriptor the program opened for itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "fault_session.h"
#include "program_process.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// Counts the descriptors open in the shell that runs the command: its three streams and the one
// the count opens to read the list make 4.
const std::string countDescriptors = "n=0; for f in /proc/$$/fd/*; do n=$((n+1)); done; ";

TEST(PrintCommand, ItsOutputNeverReachesTheTerminalAndAFailureIsOneNoteAtTheEnd) {
    struct Case {
        const char* name;
        std::string command;
        std::string standardError;
    };
    const Case cases[] = {
        {"a receipt", "echo 'request id is desk-1 (1 file(s))'; cat >/dev/null", ""},
        {"a title and the alternate screen left",
         "printf '\\033]0;TAKEN\\007\\033[?1049l'; cat >/dev/null", ""},
        {"a failure with its complaint",
         "cat >/dev/null; echo 'lp: first' >&2; echo 'lp: no such printer' >&2; exit 1",
         "quillfern: print command \"cat >/dev/null; echo 'lp: first' >&2; echo 'lp: no such "
         "printer' >&2; exit 1\" failed (exit status 1): lp: no such printer\n"},
        {"a complaint that would clear the screen",
         "cat >/dev/null; printf 'bad\\033[2Jend\\n' >&2; exit 2",
         "quillfern: print command \"cat >/dev/null; printf 'bad\\033[2Jend\\n' >&2; exit 2\" "
         "failed (exit status 2): bad\\x1B[2Jend\n"},
        {"a complaint with 8-bit controls (CSI, DCS)",
         "cat >/dev/null; printf 'bad\\233[2J\\220end\\n' >&2; exit 2",
         "quillfern: print command \"cat >/dev/null; printf 'bad\\233[2J\\220end\\n' >&2; exit "
         "2\" failed (exit status 2): bad\\x9B[2J\\x90end\n"},
        {"only the descriptors it was given", countDescriptors + "cat >/dev/null; exit $n",
         "quillfern: print command \"" + countDescriptors +
             "cat >/dev/null; exit $n\" failed (exit status 4)\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path directory = testing::makeTemporaryDirectory();
        writeFile(directory / "keys.txt", "40");
        // A UTF-8 terminal, on which a lone 0x9B or 0x90 is no character but may still act.
        testing::ProgramProcess program(
            directory,
            {"--keys=keys.txt", "--screen=screens.txt", "--printer=|" + testCase.command}, {},
            {"LC_ALL=C.UTF-8"});
        const testing::ProcessEnd end = program.wait();
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(end.standardOutput, "");
        EXPECT_EQ(end.standardError, testCase.standardError);
        fs::remove_all(directory);
    }
}

TEST(PrintCommand, TheCommandInterpreterInheritsOnlyItsStreams) {
    const fs::path directory = testing::makeTemporaryDirectory();
    writeFile(directory / testing::helpFileName, "ONE LINE\r\n");
    // The script hands on to a shell of its own, which does not hold the script open.
    writeFile(directory / "interpreter.sh",
              "#!/bin/sh\nexec /bin/sh -c '" + countDescriptors + "echo $n > count.txt'\n");
    fs::permissions(directory / "interpreter.sh", fs::perms::owner_all);
    writeFile(directory / "keys.txt", "9{snap}0");
    testing::ProgramProcess program(directory, {"--keys=keys.txt", "--screen=screens.txt"}, {},
                                    {"COMSPEC=" + (directory / "interpreter.sh").string()});
    const testing::ProcessEnd end = program.wait();
    EXPECT_EQ(end.status, 0) << end.standardError;
    EXPECT_EQ(testing::readFile(directory / "count.txt"), "4\n");
    fs::remove_all(directory);
}

// With the console redirected, the interpreter's output goes to standard output: its escape
// sequences and C1 controls are shown there, its line ends kept.
TEST(PrintCommand, TheInterpreterOutputOnARedirectedConsoleShowsItsControls) {
    const fs::path directory = testing::makeTemporaryDirectory();
    writeFile(directory / testing::helpFileName, "ONE LINE\r\n");
    writeFile(directory / "interpreter.sh",
              "#!/bin/sh\nprintf 'A\\033]0;owned\\007\\302\\233B\\n'\n");
    fs::permissions(directory / "interpreter.sh", fs::perms::owner_all);
    writeFile(directory / "keys.txt", "90");
    testing::ProgramProcess program(
        directory, {"--keys=keys.txt", "--console-redirected"}, {},
        {"COMSPEC=" + (directory / "interpreter.sh").string(), "LC_ALL=C.UTF-8"});
    const testing::ProcessEnd end = program.wait();
    EXPECT_EQ(end.status, 0) << end.standardError;
    // U+009B has no glyph in code page 437, so the console holds a question mark for it.
    EXPECT_EQ(end.standardOutput, "A\\x1B]0;owned\\x07?B\r\n");
    fs::remove_all(directory);
}

}  // namespace
}  // namespace quillfern
