// The terminal back end driven for real: the program runs in a tmux pane of 80 x 30 and gets its
// keys from send-keys; each screen it waits on must match, cell for cell in text and colour,
// the headless run of the same keys. Where the headless grid is blank and the pixel screen holds
// the menu's frame, the pane must show box-drawing characters. After the exit the pane must be
// back at the shell with the terminal's settings as they were.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "console/palette.h"
#include "support/display_session.h"

namespace quillfern::testing {
namespace {

// A pane cell as tmux reports it.
struct PaneCell {
    char32_t character = U' ';
    int colour = -1;  // palette index, -1 for the terminal's default
};

using PaneGrid = std::vector<std::vector<PaneCell>>;

// curses colour numbers run red, green, yellow, blue; the palette's run blue, green, cyan, red.
constexpr int paletteOfCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A foreground of exactSlot + n is palette colour n itself.
constexpr int exactSlot = 100;

int paletteIndex(int cursesColour, bool bold) {
    if (cursesColour >= exactSlot) return cursesColour - exactSlot;
    if (cursesColour < 0 || cursesColour > 15) return -1;
    if (bold && cursesColour < 8) cursesColour += 8;  // eight-colour terminals brighten with bold
    return (cursesColour & 8) | paletteOfCurses[cursesColour & 7];
}

// Parses `capture-pane -p -e`: SGR sequences appear only where attributes change, and the state
// carries across line ends, so it is one running state.
PaneGrid parsePane(const std::string& captured) {
    PaneGrid grid(30, std::vector<PaneCell>(80));
    int foreground = -1;
    bool bold = false;
    std::size_t row = 0, column = 0;
    const std::u32string text = decodeUtf8(captured);
    for (std::size_t index = 0; index < text.size() && row < 30; ++index) {
        const char32_t character = text[index];
        if (character == U'\x1b' && index + 1 < text.size() && text[index + 1] == U'[') {
            std::size_t end = index + 2;
            while (end < text.size() && text[end] != U'm') ++end;
            std::vector<int> numbers{0};
            for (std::size_t at = index + 2; at < end; ++at) {
                if (text[at] == U';') {
                    numbers.push_back(0);
                } else {
                    numbers.back() = numbers.back() * 10 + static_cast<int>(text[at] - U'0');
                }
            }
            for (std::size_t at = 0; at < numbers.size(); ++at) {
                const int number = numbers[at];
                if (number == 0) foreground = -1, bold = false;
                if (number == 1) bold = true;
                if (number == 22) bold = false;
                if (number >= 30 && number <= 37) foreground = number - 30;
                if (number == 39) foreground = -1;
                if (number >= 90 && number <= 97) foreground = number - 90 + 8;
                if (number == 38 && at + 4 < numbers.size() && numbers[at + 1] == 2) {
                    // A direct colour: the palette colour of exactly that value.
                    const Rgb shown{static_cast<std::uint8_t>(numbers[at + 2]),
                                    static_cast<std::uint8_t>(numbers[at + 3]),
                                    static_cast<std::uint8_t>(numbers[at + 4])};
                    for (int index = 0; index < 16; ++index) {
                        const Rgb colour = paletteColour(index);
                        if (colour.red == shown.red && colour.green == shown.green &&
                            colour.blue == shown.blue) {
                            foreground = exactSlot + index;
                        }
                    }
                    at += 4;
                    continue;
                }
                if ((number == 38 || number == 48) && at + 2 < numbers.size() &&
                    numbers[at + 1] == 5) {
                    // Slots 16-31 are where a terminal that can set its colours gets the
                    // exact palette.
                    const int slot = numbers[at + 2];
                    if (number == 38)
                        foreground = slot >= 16 && slot < 32 ? exactSlot + slot - 16 : slot;
                    at += 2;
                }
            }
            index = end;
            continue;
        }
        if (character == U'\n') {
            ++row;
            column = 0;
            continue;
        }
        if (column < 80) grid[row][column++] = {character, paletteIndex(foreground, bold)};
    }
    return grid;
}

bool isBoxDrawing(char32_t character) {
    return character >= U'\u2500' && character <= U'\u257F';
}

std::string utf8Of(char32_t character) {
    std::string out;
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
    return out;
}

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

// The pane's shell script around `programLine`: it notes the terminal's settings before and
// after the run and the program's exit status, then says so and stays, so the pane outlives the
// program and can be read.
std::string paneScript(const ScratchDirectory& directory, const std::string& programLine) {
    return "cd " + shellQuoted(directory.path()) + "\nstty -g > stty.before\n" + programLine +
           "\n"
           "echo $? > status.txt\n"
           "stty -g > stty.after\n"
           "echo back at the shell\n"
           "exec sleep 600\n";
}

class TmuxPane {
  public:
    TmuxPane(const ScratchDirectory& directory, const std::string& command, int columns = 80,
             int rows = 30)
        : server_("quillfern-test-" + std::to_string(getpid())) {
        directory.write("pane.sh", command);
        tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
             std::to_string(rows) + " -s main " + shellQuoted("sh " + directory.file("pane.sh")));
    }
    ~TmuxPane() { tmux("kill-server"); }

    std::string tmux(const std::string& arguments) const {
        return runCommand("env -u TMUX tmux -L " + server_ + " " + arguments + " 2>/dev/null");
    }
    void sendLiteral(const std::string& text) const {
        tmux("send-keys -t main -l " + shellQuoted(text));
    }
    void sendKey(const std::string& name) const { tmux("send-keys -t main " + name); }
    PaneGrid capture() const { return parsePane(tmux("capture-pane -p -e -t main")); }
    std::string text() const { return tmux("capture-pane -p -t main"); }
    std::string format(const std::string& variable) const {
        std::string value = tmux("display-message -p -t main " + shellQuoted(variable));
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // Polls the pane until it matches `expected` or a generous time has passed; returns what
    // still differs.
    std::string settlesOn(const DumpedScreen& expected) const {
        std::string remaining;
        for (int attempt = 0; attempt < 200; ++attempt) {
            remaining = differences(capture(), expected);
            if (remaining.empty()) return remaining;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return remaining;
    }
    bool showsText(const std::string& wanted, int attempts = 200) const {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (text().find(wanted) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    std::string server_;
};

// Why a pane test cannot run here, or null when it can.
const char* missingForAPane() {
    if (!toolAvailable("tmux")) return "tmux is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) return "the program is not built";
    return nullptr;
}

// The differences between a pane of `rows` x `columns` and the part of the headless screen from
// `top`, `left`, one line each; the bottom right two cells, where the view's markers stand, and
// the clock's row are left out.
std::string windowDifferences(const PaneGrid& pane, const DumpedScreen& expected, int top, int left,
                              int rows, int columns) {
    std::string found;
    for (int row = 0; row < rows; ++row) {
        if (top + row == 28) continue;
        for (int column = 0; column < columns; ++column) {
            if (row == rows - 1 && column >= columns - 2) continue;
            const PaneCell& cell =
                pane[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const auto wantedRow = static_cast<std::size_t>(top + row - 1);
            const auto wantedColumn = static_cast<std::size_t>(left + column - 1);
            const char32_t wanted = expected.rows[wantedRow][wantedColumn];
            const bool blank = wanted == U' ';
            if (blank ? !(cell.character == U' ' || isBoxDrawing(cell.character))
                      : cell.character != wanted) {
                found += "pane row " + std::to_string(row + 1) + ", column " +
                         std::to_string(column + 1) + ": shows \"" + utf8Of(cell.character) +
                         "\", headless \"" + utf8Of(wanted) + "\"\n";
            }
        }
    }
    return found;
}

// The first origin from which the pane shows the headless screen, polling until it does.
std::optional<std::pair<int, int>> windowShown(const class TmuxPane& pane,
                                               const DumpedScreen& expected, int rows, int columns,
                                               std::string& remaining);

// From the title screen to the main menu.
void passTheTitleScreen(const TmuxPane& pane) {
    ASSERT_TRUE(pane.showsText("Press any key"));
    pane.sendLiteral("x");
    ASSERT_TRUE(pane.showsText("ENTER CHOICE"));
}

// Keys typed during the closing prompt's pause are discarded, so press until one is taken.
void pressUntilBackAtTheShell(const TmuxPane& pane) {
    bool ended = false;
    for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
        pane.sendLiteral("x");
        ended = pane.showsText("back at the shell", 10);
    }
    ASSERT_TRUE(ended) << pane.text();
}

// The program ended with status 0 and left the terminal's settings as it found them.
// The terminal as it was, and the status: 0, or the shell's 128 + n for a run ended by signal n.
void expectACleanEnd(const ScratchDirectory& directory, const std::string& status = "0\n") {
    EXPECT_EQ(directory.read("status.txt"), status);
    EXPECT_EQ(directory.read("stty.after"), directory.read("stty.before"));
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

    EXPECT_EQ(pane.settlesOn(screens[0]), "") << "the title screen";
    expectDoubleFrame(pane.capture());

    pane.sendLiteral("x");
    EXPECT_EQ(pane.settlesOn(screens[1]), "") << "the menu";
    expectDoubleFrame(pane.capture());

    pane.sendLiteral("1");
    for (const char* answer : {"100", "Rent", "1", "250", "0", ""}) {
        pane.sendLiteral(answer);
        pane.sendKey("Enter");
    }
    EXPECT_EQ(pane.settlesOn(screens[2]), "") << "the worksheet at the edit question";
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "the line editor's mark shows as the cursor";

    pane.sendLiteral("0");
    pane.sendKey("Enter");
    EXPECT_EQ(pane.settlesOn(screens[3]), "") << "the menu again";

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

std::optional<std::pair<int, int>> windowShown(const TmuxPane& pane, const DumpedScreen& expected,
                                               int rows, int columns, std::string& remaining) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const PaneGrid shown = pane.capture();
        for (int top = 1; top + rows - 1 <= 30; ++top) {
            for (int left = 1; left + columns - 1 <= 80; ++left) {
                if (windowDifferences(shown, expected, top, left, rows, columns).empty()) {
                    return std::make_pair(top, left);
                }
            }
        }
        remaining = pane.text();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

struct PaneSize {
    int columns, rows;
};

class SmallTerminalSession : public ::testing::TestWithParam<PaneSize> {};

// A whole NEW BUDGET on a terminal smaller than the grid: every screen the program waits on is a
// part of the headless screen of the same keys, and the row being typed on is always in view
// with the answer on it where the cursor stands.
TEST_P(SmallTerminalSession, ThePromptRowStaysInViewThroughANewBudget) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    const PaneSize size = GetParam();
    const std::vector<std::string> answers = {"100", "Rent", "1", "250", "0", "", "0"};
    std::string keys = "{snap}x{snap}1";
    for (const std::string& answer : answers) keys += answer + "{snap}{Enter}";
    ScratchDirectory headlessDirectory;
    const std::vector<DumpedScreen> screens = headlessScreens(headlessDirectory, keys + "0");
    ASSERT_GE(screens.size(), 2 + answers.size());

    ScratchDirectory directory;
    TmuxPane pane(directory,
                  paneScript(directory, "env TERM=tmux-256color LANG=C.UTF-8 " +
                                            shellQuoted(QUILLFERN_BINARY) +
                                            " --display=terminal 2> stderr.txt"),
                  size.columns, size.rows);
    std::string remaining;
    ASSERT_TRUE(pane.showsText("Press any key"));
    EXPECT_TRUE(windowShown(pane, screens[0], size.rows, size.columns, remaining)) << remaining;
    pane.sendLiteral("x");
    ASSERT_TRUE(pane.showsText("ENTER CHOICE"));
    EXPECT_TRUE(windowShown(pane, screens[1], size.rows, size.columns, remaining)) << remaining;
    pane.sendLiteral("1");
    for (std::size_t index = 0; index < answers.size(); ++index) {
        const std::string& answer = answers[index];
        if (!answer.empty()) pane.sendLiteral(answer);
        const auto origin =
            windowShown(pane, screens[2 + index], size.rows, size.columns, remaining);
        EXPECT_TRUE(origin) << "answer " << index << ":\n" << remaining;
        const int cursorRow = std::stoi(pane.format("#{cursor_y}"));
        const int cursorColumn = std::stoi(pane.format("#{cursor_x}"));
        EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "answer " << index;
        const std::string row =
            pane.tmux("capture-pane -p -t main -S " + std::to_string(cursorRow) + " -E " +
                      std::to_string(cursorRow));
        EXPECT_GE(static_cast<std::size_t>(cursorColumn), answer.size());
        EXPECT_EQ(row.substr(static_cast<std::size_t>(cursorColumn) - answer.size(), answer.size()),
                  answer)
            << "the answer stands before the cursor: " << row;
        pane.sendKey("Enter");
    }
    ASSERT_TRUE(pane.showsText("ENTER CHOICE"));
    pane.sendLiteral("0");
    ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
    expectACleanEnd(directory);
    EXPECT_EQ(directory.read("stderr.txt"),
              "quillfern: the budget had unsaved changes; they are kept in " +
                  directory.file("BUDGET.SAV") +
                  " (rename it to BUDGET.DAT to open it with OPEN BUDGET)\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallTerminalSession,
                         ::testing::Values(PaneSize{80, 24}, PaneSize{80, 25}, PaneSize{60, 20}));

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
    EXPECT_EQ(pane.settlesOn(screens[0]), "") << "the report and the key prompt";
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
    EXPECT_EQ(pane.settlesOn(screens[0]), "") << "the title screen, redrawn";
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
