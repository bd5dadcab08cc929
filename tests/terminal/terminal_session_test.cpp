// The terminal back end driven for real: the program runs in a tmux pane of 80 x 30 and gets its
// keys from send-keys; each screen it waits on must match, cell for cell in text and colour,
// the headless run of the same keys. Where the headless grid is blank and the pixel screen holds
// the menu's frame, the pane must show box-drawing characters. After the exit the pane must be
// back at the shell with the terminal's settings as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/display_session.h"
#include "terminal/tmux_pane.h"

namespace quillfern::testing {
namespace {

// The differences between the pane and the headless screen, one line each; empty when they
// match. Row 28 carries the menu's live clock, which the headless run holds still, so it is
// left out. A blank headless cell may show a line of the frame.
std::string differences(const PaneGrid& pane, const DumpedScreen& expected) {
    std::string found;
    for (int row = 0; row < 30; ++row) {
        if (row == 27) continue;
        for (int column = 0; column < 80; ++column) {
            const PaneCell& cell =
                pane[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const char32_t wanted =
                expected.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const char colourMark =
                expected.colours[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const std::string where =
                "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
            const bool blank = wanted == U' ';
            if (blank ? !(cell.character == U' ' || isBoxDrawing(cell.character))
                      : cell.character != wanted) {
                found += where + ": shows \"" + utf8Of(cell.character) + "\", headless \"" +
                         utf8Of(wanted) + "\"\n";
            } else if (colourMark != '.' &&
                       cell.colour != std::stoi(std::string(1, colourMark), nullptr, 16)) {
                found += where + ": colour " + std::to_string(cell.colour) + ", headless " +
                         colourMark + "\n";
            }
        }
    }
    return found;
}

// Polls the pane until it matches the headless screen; returns what still differs.
std::string settlesOn(const TmuxPane& pane, const DumpedScreen& expected) {
    return pane.settles(
        [&expected](const PaneGrid& shown) { return differences(shown, expected); });
}

void expectDoubleFrame(const PaneGrid& pane) {
    EXPECT_EQ(pane[0][0].character, U'\u2554');
    EXPECT_EQ(pane[0][40].character, U'\u2550');
    EXPECT_EQ(pane[0][79].character, U'\u2557');
    EXPECT_EQ(pane[14][79].character, U'\u2551');
    EXPECT_EQ(pane[29][0].character, U'\u255A');
    EXPECT_EQ(pane[29][79].character, U'\u255D');
}

class TerminalSession : public ::testing::TestWithParam<const char*> {};

// Title, menu, a NEW BUDGET whose week 1 goes below zero (salary 100, rent 250: -150 in red),
// back to the menu, and the exit.
TEST_P(TerminalSession, MatchesTheHeadlessScreensAndLeavesTheTerminalAsItWas) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;

    ScratchDirectory headlessDirectory;
    const std::vector<DumpedScreen> screens =
        headlessScreens(headlessDirectory,
                        "{snap}x{snap}1100{Enter}Rent{Enter}1{Enter}250{Enter}0{Enter}{Enter}{snap}"
                        "0{Enter}{snap}0");
    ASSERT_GE(screens.size(), 4u) << "the headless run gave too few screens";

    ScratchDirectory directory;
    // No --display and no graphical display: the program must choose the terminal itself.
    TmuxPane pane(directory, paneScript(directory, "env -u DISPLAY -u WAYLAND_DISPLAY TERM=" +
                                                       std::string(GetParam()) + " LANG=C.UTF-8 " +
                                                       shellQuoted(QUILLFERN_BINARY)));

    EXPECT_EQ(settlesOn(pane, screens[0]), "") << "the title screen";
    expectDoubleFrame(pane.capture());

    pane.sendLiteral("x");
    EXPECT_EQ(settlesOn(pane, screens[1]), "") << "the menu";
    expectDoubleFrame(pane.capture());

    pane.sendLiteral("1");
    for (const char* answer : {"100", "Rent", "1", "250", "0", ""}) {
        pane.sendLiteral(answer);
        pane.sendKey("Enter");
    }
    EXPECT_EQ(settlesOn(pane, screens[2]), "") << "the worksheet at the edit question";
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "the line editor's mark shows as the cursor";

    pane.sendLiteral("0");
    pane.sendKey("Enter");
    EXPECT_EQ(settlesOn(pane, screens[3]), "") << "the menu again";

    pane.sendLiteral("0");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    expectACleanEnd(directory);
    // The typed budget was never saved: the note that says where it is kept is written once the
    // program's screen is gone, and stays on the terminal.
    EXPECT_TRUE(pane.showsText("quillfern: the budget had unsaved changes; they are kept in"))
        << pane.text();
    EXPECT_NE(directory.read("BUDGET.SAV"), "");
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
}

// The pane's shell script for runs that end by a signal: the program's process id is the shell's,
// which exec hands on.
std::string signalledRun(const ScratchDirectory& directory) {
    return paneScript(directory,
                      "sh -c 'echo $$ > pid.txt; exec env TERM=tmux-256color LANG=C.UTF-8 " +
                          std::string(QUILLFERN_BINARY) + " --display=terminal' 2> stderr.txt");
}

struct EndingSignal {
    const char* name;
    const char* status;  // as the shell gives it: 128 + the signal's number
};

class TerminalSignal : public ::testing::TestWithParam<EndingSignal> {};

// SIGTERM and SIGHUP end the program through its normal end, the terminal restored, and then by
// the signal itself, so that its status says why it ended.
TEST_P(TerminalSignal, EndsCleanlyAtTheMenu) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    runCommand("kill -" + std::string(GetParam().name) + " $(cat " +
               shellQuoted(directory.file("pid.txt")) + ")");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    expectACleanEnd(directory, GetParam().status);
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         ::testing::Values(EndingSignal{"TERM", "143\n"},
                                           EndingSignal{"HUP", "129\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TerminalFatalSignal : public ::testing::TestWithParam<const char*> {};

// SIGQUIT and SIGABRT end the program at once, as they do any program, but the terminal is put
// back first: its settings as they were, the main screen, the cursor shown.
TEST_P(TerminalFatalSignal, LeavesTheTerminalAsItWas) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    pane.sendLiteral("1");
    ASSERT_TRUE(pane.showsText("SALARY")) << pane.text();
    runCommand("kill -" + std::string(GetParam()) + " $(cat " +
               shellQuoted(directory.file("pid.txt")) + ")");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    EXPECT_NE(directory.read("status.txt"), "0\n");
    EXPECT_EQ(directory.read("stty.after"), directory.read("stty.before"));
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalFatalSignal, ::testing::Values("QUIT", "ABRT"));

// SIGINT from outside is a Ctrl+Break: recorded, and acted on by the next line entry.
TEST(TerminalBreak, InterruptSignalBreaksAtTheNextLineEntry) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    runCommand("kill -INT $(cat " + shellQuoted(directory.file("pid.txt")) + ")");
    pane.sendLiteral("1");
    ASSERT_TRUE(pane.showsText("*Break*")) << pane.text();
    EXPECT_TRUE(pane.showsText("Hit any key to return to system")) << pane.text();
    ASSERT_NO_FATAL_FAILURE(pressUntilBackAtTheShell(pane));
    expectACleanEnd(directory);
}

// A help file that cannot be read: a directory under its name, which HELP does not pass by for
// another copy as it passes by a missing file (the build tree's own help among them).
void blockHelp(const ScratchDirectory& directory) {
    std::filesystem::create_directory(directory.file("READAT.TXT"));
}

// A fatal error (HELP whose file cannot be read, before any OPEN BUDGET) shows its report and the
// key prompt on the terminal as on the pixel screen, and the key then ends the program cleanly.
TEST(TerminalFatalError, ReportPromptAndCleanEnd) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory headlessDirectory;
    blockHelp(headlessDirectory);
    const std::vector<DumpedScreen> screens = headlessScreens(headlessDirectory, "x9{snap}x");
    ASSERT_GE(screens.size(), 1u);

    ScratchDirectory directory;
    blockHelp(directory);
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    pane.sendLiteral("9");
    EXPECT_EQ(settlesOn(pane, screens[0]), "") << "the report and the key prompt";
    ASSERT_NO_FATAL_FAILURE(pressUntilBackAtTheShell(pane));
    expectACleanEnd(directory);
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
}

// With standard output redirected the screen stays on the terminal and the fatal report goes to
// the file, with no key awaited.
TEST(TerminalFatalError, RedirectedOutputReceivesTheReport) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    blockHelp(directory);
    TmuxPane pane(directory,
                  paneScript(directory, "env TERM=tmux-256color LANG=C.UTF-8 " +
                                            shellQuoted(QUILLFERN_BINARY) +
                                            " --display=terminal > report.txt 2> stderr.txt"));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    pane.sendLiteral("9");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    EXPECT_EQ(directory.read("report.txt")
                  .rfind("\r\nPath/File access error in line No line number in module BUDGET3  at "
                         "address ",
                         0),
              0u)
        << directory.read("report.txt");
    expectACleanEnd(directory);
}

// HELP hands "PAUSE" to the command interpreter with the keyboard; its prompt comes back through
// the program and stands on the screen below the last footer while it waits for the keyboard,
// and the menu is back once it has read its line.
TEST(TerminalInterpreter, PromptStandsOnTheScreenWhileItWaits) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    directory.write("READAT.TXT", "The only line of help\r\n");
    directory.write("interpreter.sh",
                    "#!/bin/sh\n"
                    "echo \"interpreter $1 $2: press Enter\"\n"
                    "read answer\n"
                    "echo \"read [$answer]\" > answer.txt\n");
    runCommand("chmod +x " + shellQuoted(directory.file("interpreter.sh")));
    TmuxPane pane(
        directory,
        paneScript(directory, "env COMSPEC=" + shellQuoted(directory.file("interpreter.sh")) +
                                  " TERM=tmux-256color LANG=C.UTF-8 " +
                                  shellQuoted(QUILLFERN_BINARY) + " --display=terminal"));
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    pane.sendLiteral("9");
    ASSERT_TRUE(pane.showsText("interpreter /C PAUSE: press Enter")) << pane.text();
    EXPECT_NE(pane.text().find("Page 1 of 4"), std::string::npos) << pane.text();
    pane.sendLiteral("typed");
    pane.sendKey("Enter");
    ASSERT_TRUE(pane.showsText("ENTER CHOICE")) << pane.text();
    EXPECT_EQ(directory.read("answer.txt"), "read [typed]\n");
    pane.sendLiteral("0");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    expectACleanEnd(directory);
}

// A pane too small for any useful view asks to be made larger; made large enough, the screen is
// back.
TEST(TerminalSize, TooSmallAsksForMoreAndRedrawsWhenLargeEnough) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory headlessDirectory;
    const std::vector<DumpedScreen> screens = headlessScreens(headlessDirectory, "{snap}");
    ASSERT_GE(screens.size(), 1u);

    ScratchDirectory directory;
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_TRUE(pane.showsText("Press any key"));
    pane.tmux("resize-window -t main -x 30 -y 8");
    EXPECT_TRUE(pane.showsText("Please make it larger")) << pane.text();
    EXPECT_TRUE(pane.showsText("press Ctrl+C to end")) << pane.text();
    pane.tmux("resize-window -t main -x 80 -y 30");
    EXPECT_EQ(settlesOn(pane, screens[0]), "") << "the title screen, redrawn";
}

// Too small, every key is dropped but Ctrl+C, which ends the program as the request says.
TEST(TerminalSize, CtrlCEndsTheProgramWhenTooSmall) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    TmuxPane pane(directory, signalledRun(directory));
    ASSERT_TRUE(pane.showsText("Press any key"));
    pane.tmux("resize-window -t main -x 30 -y 8");
    ASSERT_TRUE(pane.showsText("Please make it larger")) << pane.text();
    pane.sendLiteral("x");
    pane.sendKey("C-c");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    expectACleanEnd(directory);
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
}

// With 256 colours the bright half is the terminal's colours 8-15; with 8, bold; a terminal
// that can set its colours gets the exact palette in slots 16-31.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalSession,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color",
                                           "xterm-direct"));

// Standard input redirected is not standard output redirected: the interpreter's output, escape
// sequences and all, goes onto the screen through the program, never raw to the terminal under
// it (where a sequence leaving the alternate screen would act); standard output redirected takes
// the fatal report.
TEST(TerminalRedirection, StandardInputAloneKeepsConsoleOutputOnTheScreen) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    struct Case {
        const char* name;
        const char* redirection;
        bool helpFile;
    };
    const Case cases[] = {
        {"standard input from /dev/null", "< /dev/null", true},
        {"standard output to a file", "> out.txt", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScratchDirectory directory;
        if (testCase.helpFile) {
            directory.write("READAT.TXT", "The only line of help\r\n");
        } else {
            blockHelp(directory);
        }
        directory.write("interpreter.sh",
                        "#!/bin/sh\n"
                        "printf '\\033[?1049lSHOWN BY THE INTERPRETER'\n"
                        "sleep 2\n");
        runCommand("chmod +x " + shellQuoted(directory.file("interpreter.sh")));
        TmuxPane pane(
            directory,
            paneScript(directory, "env COMSPEC=" + shellQuoted(directory.file("interpreter.sh")) +
                                      " TERM=tmux-256color LANG=C.UTF-8 " +
                                      shellQuoted(QUILLFERN_BINARY) + " --display=terminal " +
                                      testCase.redirection));
        ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
        pane.sendLiteral("9");
        if (testCase.helpFile) {
            ASSERT_TRUE(pane.showsText("SHOWN BY THE INTERPRETER")) << pane.text();
            EXPECT_EQ(pane.format("#{alternate_on}"), "1") << "a sequence reached the terminal raw";
            ASSERT_TRUE(pane.showsText("ENTER CHOICE")) << pane.text();
            pane.sendLiteral("0");
        }
        ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
        if (!testCase.helpFile) {
            EXPECT_NE(directory.read("out.txt").find("Path/File access error in line"),
                      std::string::npos);
        }
        expectACleanEnd(directory);
    }
}

}  // namespace
}  // namespace quillfern::testing
