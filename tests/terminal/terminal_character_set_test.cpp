// What the terminal back end sends, byte for byte, on a pseudo-terminal: the locale's own
// character set (7-bit ASCII with the line-drawing set on a VT100, ISO-8859-1), the bell for a
// typed character the code page lacks, the cursor's shape for insert and overwrite, and the
// refusal of a terminal that cannot move its cursor.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/display_session.h"
#include "terminal/pseudo_terminal.h"

namespace quillfern::testing {
namespace {

std::vector<std::string> environmentFor(const std::string& type, const std::string& language,
                                        const std::string& localePath = "") {
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TERM=" + type,
                                            "LANG=" + language};
    if (!localePath.empty()) environment.push_back("LOCPATH=" + localePath);
    // The sanitizers' settings go along, so that the memory the C library keeps for a locale
    // read from LOCPATH is not taken for a leak of the program's.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(name + ("=" + std::string(value)));
    }
    return environment;
}

std::unique_ptr<PseudoTerminal> startAtTheMenu(const ScratchDirectory& directory,
                                               const std::vector<std::string>& environment) {
    auto terminal = std::make_unique<PseudoTerminal>(
        std::vector<std::string>{QUILLFERN_BINARY, "--display=terminal"}, environment,
        directory.path());
    EXPECT_TRUE(terminal->waitFor("Press")) << terminal->output();
    terminal->settle();
    terminal->type("x");
    EXPECT_TRUE(terminal->waitFor("ENTER CHOICE")) << terminal->output();
    terminal->settle();
    return terminal;
}

// Types each line and its Enter, letting the screen settle after each.
void typeLines(PseudoTerminal& terminal, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        terminal.type(line);
        terminal.settle();
        terminal.type("\r");
        terminal.settle();
    }
}

bool sevenBitOnly(const std::string& bytes) {
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

const char* missingForATerminal() {
    if (access(QUILLFERN_BINARY, X_OK) != 0) return "the program is not built";
    return nullptr;
}

TEST(TerminalCharacterSet, AsciiVt100GetsSevenBitsAndTheFrameInLineDrawing) {
    if (const char* missing = missingForATerminal()) GTEST_SKIP() << missing;
    ScratchDirectory directory;
    auto terminal = startAtTheMenu(directory, environmentFor("vt100", "C"));
    terminal->type("0");
    EXPECT_EQ(terminal->waitForExit(), 0);
    const std::string& sent = terminal->output();
    EXPECT_TRUE(sevenBitOnly(sent));
    // The menu's double frame: the line-drawing set (Shift Out), a corner, then the line.
    EXPECT_NE(sent.find("\x0el" + std::string(78, 'q') + "k"), std::string::npos);
    EXPECT_NE(sent.find("ENTER CHOICE"), std::string::npos);
}

// A Latin-1 locale made for the test, so that the machine needs none installed.
std::string latin1Locale(const ScratchDirectory& directory) {
    int status = 0;
    runCommand("localedef -i en_US -f ISO-8859-1 " +
                   shellQuoted(directory.file("en_US.ISO-8859-1")) + " >/dev/null 2>&1",
               &status);
    return status == 0 ? directory.path() : "";
}

// Typed in Latin-1, e acute is stored as code page 437's (the same BUDGET.DAT as a headless run
// typing it), shown back in Latin-1, and the frame's lines come from the line-drawing set.
TEST(TerminalCharacterSet, Latin1ShowsAndStoresEAcute) {
    if (const char* missing = missingForATerminal()) GTEST_SKIP() << missing;
    ScratchDirectory locales;
    const std::string localePath = latin1Locale(locales);
    if (localePath.empty()) GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale here";

    ScratchDirectory headless;
    headless.write("keys.txt",
                   "x1100{Enter}Caf\xC3\xA9{Enter}1{Enter}250{Enter}0{Enter}{Enter}0{Enter}30");
    int status = 0;
    runCommand("cd " + shellQuoted(headless.path()) + " && " + shellQuoted(QUILLFERN_BINARY) +
                   " --display=headless --keys=keys.txt",
               &status);
    ASSERT_EQ(status, 0);

    ScratchDirectory directory;
    auto terminal =
        startAtTheMenu(directory, environmentFor("xterm-256color", "en_US.ISO-8859-1", localePath));
    terminal->type("1");
    terminal->settle();
    typeLines(*terminal, {"100"});
    const std::size_t typed = terminal->output().size();
    typeLines(*terminal, {"Caf\xE9", "1", "250", "0", "", "0"});
    EXPECT_NE(terminal->output().find("Caf\xE9", typed), std::string::npos) << "shown in Latin-1";
    terminal->type("3");
    terminal->settle();
    terminal->type("0");
    EXPECT_EQ(terminal->waitForExit(), 0);
    EXPECT_EQ(directory.read("BUDGET.DAT"), headless.read("BUDGET.DAT"));
    const std::string& sent = terminal->output();
    EXPECT_EQ(sent.find("\xC3\xA9"), std::string::npos) << "no UTF-8";
    EXPECT_NE(sent.find("\x1b(0lqqq"), std::string::npos) << "the frame in line drawing";
}

struct TypedCharacter {
    const char* typed;
    bool bell;
    const char* shown;
};

// At a text prompt (an expense's description) a character the code page lacks rings the bell.
TEST(TerminalCharacterSet, CharacterTheCodePageLacksRingsTheBell) {
    if (const char* missing = missingForATerminal()) GTEST_SKIP() << missing;
    const TypedCharacter cases[] = {
        {"\xE2\x82\xAC", true, ""},       // the euro sign
        {"\xE2\x9C\x93", true, ""},       // a check mark
        {"\xC3\xA9", false, "\xC3\xA9"},  // e acute, which the code page has
        {"x", false, "x"},
    };
    ScratchDirectory directory;
    auto terminal = startAtTheMenu(directory, environmentFor("tmux-256color", "C.UTF-8"));
    terminal->type("1");
    terminal->settle();
    typeLines(*terminal, {"100"});
    for (const TypedCharacter& entry : cases) {
        terminal->type(entry.typed);
        const std::string sent = terminal->settle();
        EXPECT_EQ(sent.find('\a') != std::string::npos, entry.bell) << entry.typed;
        if (*entry.shown != '\0') {
            EXPECT_NE(sent.find(entry.shown), std::string::npos) << entry.typed;
        }
    }
}

struct CursorShapeCase {
    const char* type;
    const char* overwrite;
    const char* insert;
    const char* restored;  // sent on the way out
};

// The line editor starts in overwrite mode (a block); Ins switches to insert (an underline) and
// back; the way out puts the terminal's own cursor back.
TEST(TerminalCursor, ShapeFollowsInsertAndOverwrite) {
    if (const char* missing = missingForATerminal()) GTEST_SKIP() << missing;
    const CursorShapeCase cases[] = {
        {"tmux-256color", "\x1b[2 q", "\x1b[4 q", "\x1b[2 q\x1b[34h\x1b[?25h"},
        {"xterm-256color", "\x1b[2 q", "\x1b[4 q", "\x1b[2 q\x1b[?12l\x1b[?25h"},
        // No cursor styles: very visible for overwrite, normal for insert.
        {"linux", "\x1b[?25h\x1b[?8c", "\x1b[?25h\x1b[?0c", "\x1b[?25h\x1b[?0c"},
    };
    for (const CursorShapeCase& entry : cases) {
        ScratchDirectory directory;
        auto terminal = startAtTheMenu(directory, environmentFor(entry.type, "C.UTF-8"));
        terminal->type("1");
        EXPECT_NE(terminal->settle().find(entry.overwrite), std::string::npos) << entry.type;
        terminal->type("\x1b[2~");
        EXPECT_NE(terminal->settle().find(entry.insert), std::string::npos) << entry.type;
        terminal->type("\x1b[2~");
        EXPECT_NE(terminal->settle().find(entry.overwrite), std::string::npos) << entry.type;
        terminal->signal(SIGTERM);
        EXPECT_NE(terminal->waitForExit(), -1) << "ended";
        const std::string& sent = terminal->output();
        EXPECT_NE(sent.find(entry.restored, sent.rfind("\x1b[m")), std::string::npos) << entry.type;
    }
}

// A terminal that cannot move its cursor is refused at the start, like no terminal at all.
TEST(TerminalStart, TerminalThatCannotMoveItsCursorIsRefused) {
    if (const char* missing = missingForATerminal()) GTEST_SKIP() << missing;
    int status = 0;
    const std::string said = runCommand(
        "TERM=dumb " + shellQuoted(QUILLFERN_BINARY) + " --display=terminal 2>&1 </dev/null",
        &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(said, "quillfern: the terminal type \"dumb\" (TERM) cannot move its cursor\n");
}

}  // namespace
}  // namespace quillfern::testing
