// The lines the program leaves on the terminal after its screen is gone, read on a pseudo-terminal
// byte for byte: a directory named with escape sequences and C1 controls (in the notes naming the
// printout's document and the recovery file), and a print command that complains with them, leave
// none of them raw on the terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/display_session.h"
#include "terminal/pseudo_terminal.h"

namespace quillfern::testing {
namespace {

// An OSC that would set the window's title, a CSI that would clear the screen, a CSI and a DCS
// written as C1 characters in UTF-8, and a raw 8-bit CSI.
const std::string hostileName = "a\x1B]0;owned\x07\x1B[2J\xC2\x9B\xC2\x90\x9Bz";
const std::string hostileNameShown = "a\\x1B]0;owned\\x07\\x1B[2J\\u009B\\u0090\\x9Bz";

// The bytes sent after the screen was given back: the notes, each after "quillfern: ".
std::string afterTheScreen(const std::string& sent) {
    const std::size_t notes = sent.find("quillfern: ");
    return notes == std::string::npos ? std::string() : sent.substr(notes);
}

TEST(TerminalNotes, NoControlCharacterOfAPathOrACommandReachesTheTerminalRaw) {
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";
    const std::string shownDirectory = "{directory}";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> keys;  // typed at the menu, each let settle
        int endSignal;                  // sent once the keys are typed, or 0
        // A piece of the notes, "{directory}" standing for the directory as it is shown.
        std::string note;
    };
    const Case cases[] = {
        {"the printout's document, named with the directory",
         {},
         {"4", "0"},
         0,
         "quillfern: no printer was found; the printout is in {directory}/BUDGET.PDF\r\n"},
        {"the recovery file, named with the directory",
         {},
         {"1", "1650\r"},
         SIGTERM,
         "{directory}/BUDGET.SAV"},
        // The command reads the whole printout with the shell's own commands (nothing is on the
        // search path), so that it fails only as the program ends and closes the printer, never
        // with a broken pipe halfway, which would be a fatal report awaiting a key.
        {"a print command's complaint",
         {"--printer=|while read -r line; do :; done; printf 'x\\033]0;owned\\007\\233[2J\\n' "
          ">&2; exit 1"},
         {"4", "0"},
         0,
         "quillfern: print command \"while read -r line; do :; done; printf "
         "'x\\033]0;owned\\007\\233[2J\\n' >&2; exit 1\" failed (exit status 1): "
         "x\\x1B]0;owned\\x07\\x9B[2J\r\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScratchDirectory scratch;
        const std::string directory = scratch.path() + "/" + hostileName;
        std::filesystem::create_directory(directory);
        // No spooler on the search path: the printout goes to BUDGET.PDF in that directory.
        std::filesystem::create_directory(scratch.path() + "/bin");
        std::vector<std::string> argv{QUILLFERN_BINARY, "--display=terminal"};
        argv.insert(argv.end(), testCase.arguments.begin(), testCase.arguments.end());
        PseudoTerminal terminal(
            argv, {"PATH=" + scratch.path() + "/bin", "TERM=xterm-256color", "LANG=C.UTF-8"},
            directory);
        ASSERT_TRUE(terminal.waitFor("Press")) << terminal.output();
        terminal.settle();
        terminal.type("x");
        ASSERT_TRUE(terminal.waitFor("ENTER CHOICE")) << terminal.output();
        terminal.settle();
        for (const std::string& key : testCase.keys) {
            terminal.type(key);
            terminal.settle();
        }
        if (testCase.endSignal != 0) terminal.signal(testCase.endSignal);
        ASSERT_NE(terminal.waitForExit(), -1) << terminal.output();

        const std::string notes = afterTheScreen(terminal.output());
        std::string expected = testCase.note;
        if (const std::size_t place = expected.find(shownDirectory); place != std::string::npos) {
            expected.replace(place, shownDirectory.size(), scratch.path() + "/" + hostileNameShown);
        }
        EXPECT_NE(notes.find(expected), std::string::npos) << notes;
        for (const char control : {'\x1B', '\x07', '\x90', '\x9B'}) {
            EXPECT_EQ(notes.find(control), std::string::npos) << notes;
        }
        // Nowhere in all that was sent does the title's sequence stand raw.
        EXPECT_EQ(terminal.output().find("\x1B]0;owned"), std::string::npos);
    }
}

}  // namespace
}  // namespace quillfern::testing
