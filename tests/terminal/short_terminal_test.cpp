// The terminal back end on terminals shorter than the screen, driven for real in tmux. After every
// step of a session the pane must show every row of the headless screen of the same keys that
// shows something, in order and in its colours, with only blank rows left out between them; where
// those rows are more than the pane has, the ones nearest the cursor, with the marker. The answer
// being typed stands before the terminal's cursor, and typing it moves no other row.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/display_session.h"
#include "support/test_files.h"
#include "terminal/tmux_pane.h"

namespace quillfern::testing {
namespace {

struct PaneSize {
    int columns, rows;
};

// The most common terminal, the Linux console, a wide one, and one narrower than the screen.
const PaneSize paneSizes[] = {{80, 24}, {80, 25}, {100, 26}, {60, 20}};

// The row that carries the menu's clock. It runs in the pane and stands still headless, where
// the first snapshot of the menu may come before it is first drawn.
constexpr int clockRow = 28;

constexpr char32_t upArrow = U'\u2191';

bool cellShowsSomething(const DumpedScreen& screen, int row, int column) {
    const char32_t character =
        screen.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    const char colour =
        screen.colours[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    return character != U' ' && character != U'\u00A0' && colour != '0' && colour != '.';
}

bool rowHolds(const DumpedScreen& screen, int row, const std::u32string& text) {
    return screen.rows[static_cast<std::size_t>(row - 1)].find(text) != std::u32string::npos;
}

// The title screen and the menu have the frame round the screen, whose lines the dump does not
// hold: its top runs along row 1 and its bottom along row 30.
bool hasTheFrame(const DumpedScreen& screen) {
    return rowHolds(screen, 13, U"Quillfern Personal Finance For DOS") ||
           rowHolds(screen, 18, U"ENTER CHOICE");
}

bool hasTheClock(const DumpedScreen& screen) {
    return rowHolds(screen, 18, U"ENTER CHOICE");
}

// The headless rows that show something, from 1, with the frame's and the clock's.
std::vector<int> rowsShowingSomething(const DumpedScreen& screen) {
    const bool framed = hasTheFrame(screen);
    const bool clock = hasTheClock(screen);
    std::vector<int> rows;
    for (int row = 1; row <= 30; ++row) {
        bool something = (framed && (row == 1 || row == 30)) || (clock && row == clockRow);
        for (int column = 1; column <= 80 && !something; ++column) {
            something = cellShowsSomething(screen, row, column);
        }
        if (something) rows.push_back(row);
    }
    return rows;
}

// The part of the pane that shows the screen, and the screen's column in its first.
struct PaneWindow {
    int rows;
    int columns;
    int firstColumn;
};

// Whether pane row `paneRow` (from 0) shows headless row `row` in text and colours, but for the
// last row's two cells where the markers stand. A blank headless cell may show a line of the
// frame round the screen, which the dump does not hold; any row may be the clock's.
bool paneRowShows(const PaneGrid& pane, int paneRow, const DumpedScreen& expected, int row,
                  const PaneWindow& window) {
    if (row == clockRow && hasTheClock(expected)) return true;
    const int markerCells = paneRow == window.rows - 1 ? 2 : 0;
    for (int column = 0; column < window.columns - markerCells; ++column) {
        const PaneCell& cell =
            pane[static_cast<std::size_t>(paneRow)][static_cast<std::size_t>(column)];
        const int screenColumn = window.firstColumn + column;
        if (!cellShowsSomething(expected, row, screenColumn)) {
            if (cell.character != U' ' && !isBoxDrawing(cell.character)) return false;
            continue;
        }
        const auto index = static_cast<std::size_t>(screenColumn - 1);
        const char32_t wanted = expected.rows[static_cast<std::size_t>(row - 1)][index];
        if (cell.character != wanted) return false;
        const char mark = expected.colours[static_cast<std::size_t>(row - 1)][index];
        if (cell.colour != std::stoi(std::string(1, mark), nullptr, 16)) return false;
    }
    return true;
}

// The first of `rows` that the pane does not show below the rows before it, or 0.
int firstMissing(const PaneGrid& pane, const DumpedScreen& expected, const std::vector<int>& rows,
                 const PaneWindow& window) {
    int paneRow = 0;
    for (const int row : rows) {
        while (paneRow < window.rows && !paneRowShows(pane, paneRow, expected, row, window)) {
            ++paneRow;
        }
        if (paneRow == window.rows) return row;
        ++paneRow;
    }
    return 0;
}

// Whether the corner says what it must: the up marker where rows above are out of view, else no
// marker for rows at all (one for columns may stand beside the corner).
bool cornerIsRight(const PaneGrid& pane, const PaneWindow& window, bool rowsAbove) {
    const auto& lastRow = pane[static_cast<std::size_t>(window.rows - 1)];
    const char32_t corner = lastRow[static_cast<std::size_t>(window.columns - 1)].character;
    if (rowsAbove) return corner == upArrow;
    for (int column = window.columns - 2; column < window.columns; ++column) {
        const char32_t character = lastRow[static_cast<std::size_t>(column)].character;
        if (character == upArrow || character == U'\u2193' || character == U'\u2195') return false;
    }
    return true;
}

// The frame round the screen is round the view too: from its top left corner down its left side
// to its bottom left corner.
bool frameIsRound(const PaneGrid& pane, const PaneWindow& window) {
    if (window.firstColumn != 1) return true;
    for (int row = 0; row < window.rows; ++row) {
        const char32_t wanted = row == 0                 ? U'\u2554'
                                : row == window.rows - 1 ? U'\u255A'
                                                         : U'\u2551';
        if (pane[static_cast<std::size_t>(row)][0].character != wanted) return false;
    }
    return true;
}

std::string paneText(const PaneGrid& pane, int rows) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        for (const PaneCell& cell : pane[static_cast<std::size_t>(row)])
            text += utf8Of(cell.character);
        text += "\n";
    }
    return text;
}

// What is wrong with the pane as a view of `expected`, or "" when nothing is: every headless row
// that shows something is in it, in order, with the frame round it where the screen has one; or,
// where they are more than the pane's rows, all but one of them from the bottom (the cursor's
// row, blank or not, takes the last place), with the up marker in the corner. A pane narrower
// than the screen may show it from any column.
std::string viewDifferences(const PaneGrid& pane, const DumpedScreen& expected, PaneSize size) {
    const std::vector<int> shown = rowsShowingSomething(expected);
    const int rows = std::min(size.rows, 30);
    const int columns = std::min(size.columns, 80);
    const auto count = static_cast<int>(shown.size());
    struct Expectation {
        std::vector<int> rows;
        bool marker;
    };
    std::vector<Expectation> expectations;
    if (count <= rows) expectations.push_back({shown, false});
    if (count >= rows) expectations.push_back({{shown.end() - (rows - 1), shown.end()}, true});
    int missing = 0;
    for (int firstColumn = 1; firstColumn + columns - 1 <= 80; ++firstColumn) {
        const PaneWindow window{rows, columns, firstColumn};
        for (const Expectation& expectation : expectations) {
            const int notShown = firstMissing(pane, expected, expectation.rows, window);
            if (notShown == 0 && cornerIsRight(pane, window, expectation.marker) &&
                (expectation.marker || !hasTheFrame(expected) || frameIsRound(pane, window))) {
                return "";
            }
            if (firstColumn == 1 && missing == 0) missing = notShown;
        }
    }
    std::string found =
        missing != 0 ? "headless row " + std::to_string(missing) + " is not shown in its place"
                     : "the rows are shown but the marker or the frame is wrong";
    return found + " (" + std::to_string(count) + " rows show something); the pane:\n" +
           paneText(pane, rows);
}

// One step of a session: keys in the key script's syntax, after which the program waits and the
// pane is compared with the headless screen.
struct Step {
    std::string keys;
    std::string answer;  // the answer being typed at a prompt, which stands before the cursor
};

struct PaneSession {
    const char* name;
    std::vector<Step> steps;  // from the title screen
    std::string helpText;     // READAT.TXT, none where empty
    std::string budget;       // BUDGET.DAT, none where empty
    bool endsAtTheMenu;       // else at a fatal report's key prompt
};

// Fifteen expenses with an amount in week 1 that together pass the salary, so that week 1's
// remainder shows in red, and one in week 4.
std::string fullBudget() {
    std::string text;
    for (int row = 1; row <= 15; ++row) {
        text += "\"EXPENSE " + std::to_string(row) + "\"," + std::to_string(row * 10) + ",0,0," +
                std::to_string(row) + "\r\n";
    }
    return text + "500\r\n";
}

// A help text whose items each take two rows, so that its first page scrolls the screen full.
std::string longHelpText() {
    std::string text;
    for (int line = 1; line <= 25; ++line) {
        text += "Line " + std::to_string(line) +
                " of a help text whose lines are longer than the screen is wide so that each "
                "takes two rows\r\n";
    }
    return text;
}

std::vector<Step> newBudgetSteps() {
    std::vector<Step> steps = {{"x", ""}, {"1", ""}, {"500", "500"}};
    for (int row = 1; row <= 15; ++row) {
        const std::string description = "ITEM " + std::to_string(row);
        const std::string week = std::to_string((row - 1) % 4 + 1);
        const std::string amount = std::to_string(row * 7);
        steps.push_back({"{Enter}" + description, description});
        steps.push_back({"{Enter}" + week, week});
        steps.push_back({"{Enter}" + amount, amount});
        steps.push_back({"{Enter}0", "0"});
    }
    const std::vector<Step> edit = {
        {"{Enter}", ""},  // the edit question, under the whole worksheet
        {"3", "3"},
        {"{Enter}FOOD", "FOOD"},
        {"{Enter}2", "2"},
        {"{Enter}75.5", "75.5"},
        {"{Enter}0", "0"},
        {"{Enter}", ""},  // row 4's description left empty ends the entry
        {"{Enter}", ""},  // the edit question again
        {"x", "x"},
        {"{Enter}", ""},  // Redo from start
        {std::string(236, 'x'), ""},
        {"{Enter}", ""},  // the three rows of the answer, and Redo from start again
        {"0", "0"},
        {"{Enter}", ""},  // the menu
    };
    steps.insert(steps.end(), edit.begin(), edit.end());
    return steps;
}

const std::vector<PaneSession>& paneSessions() {
    static const std::vector<PaneSession> sessions = {
        {"NewBudgetEditAndRedo", newBudgetSteps(), "", "", true},
        {"OpenSaveAndPrint",
         {{"x", ""}, {"2", ""}, {"0", "0"}, {"{Enter}", ""}, {"3", ""}, {"4", ""}},
         "",
         fullBudget(),
         true},
        {"HelpPages",
         {{"x", ""}, {"9", ""}, {"x", ""}, {"x", ""}, {"x", ""}, {"x", ""}},
         readFile(QUILLFERN_SOURCE_DIR "/READAT.TXT"),
         "",
         true},
        {"HelpPageThatScrolls",
         {{"x", ""}, {"9", ""}, {"x", ""}, {"x", ""}},
         longHelpText(),
         "",
         true},
        {"FatalReport", {{"x", ""}, {"9", ""}}, "", "", false},
    };
    return sessions;
}

void prepare(const ScratchDirectory& directory, const PaneSession& session) {
    if (!session.helpText.empty()) directory.write("READAT.TXT", session.helpText);
    // HELP fails on a directory named READAT.TXT, where a missing one would fall back on the
    // source tree's help, which a program run from its build tree finds.
    if (!session.endsAtTheMenu && session.helpText.empty()) {
        std::filesystem::create_directory(directory.file("READAT.TXT"));
    }
    if (!session.budget.empty()) directory.write("BUDGET.DAT", session.budget);
}

// Sends keys written in the key script's syntax; the sessions use no named key but Enter.
void sendKeys(const TmuxPane& pane, const std::string& keys) {
    std::size_t start = 0;
    while (start < keys.size()) {
        const std::size_t named = keys.find("{Enter}", start);
        if (named != start) {
            pane.sendLiteral(keys.substr(start, named - start));
            if (named == std::string::npos) return;
        }
        pane.sendKey("Enter");
        start = named + std::string("{Enter}").size();
    }
}

// The program on the terminal in a pane; PAUSE is the program's own, as in the headless run.
std::string programLine() {
    return "env -u COMSPEC TERM=tmux-256color LANG=C.UTF-8 " + shellQuoted(QUILLFERN_BINARY) +
           " --display=terminal --printer=PRINTER.OUT 2> stderr.txt";
}

std::vector<DumpedScreen> headlessScreensOf(const ScratchDirectory& directory,
                                            const std::vector<Step>& steps) {
    std::string script = "{snap}";
    for (const Step& step : steps) script += step.keys + "{snap}";
    return headlessScreens(directory, script, "", {"--printer=PRINTER.OUT"});
}

std::string sizeName(PaneSize size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// The answer being typed stands just before the terminal's cursor, which is shown.
void expectTheAnswerBeforeTheCursor(const TmuxPane& pane, const std::string& answer) {
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
    const int cursorRow = std::stoi(pane.format("#{cursor_y}"));
    const auto cursorColumn = static_cast<std::size_t>(std::stoi(pane.format("#{cursor_x}")));
    const std::string row = pane.tmux("capture-pane -p -t main -S " + std::to_string(cursorRow) +
                                      " -E " + std::to_string(cursorRow));
    ASSERT_GE(cursorColumn, answer.size()) << row;
    EXPECT_EQ(row.substr(cursorColumn - answer.size(), answer.size()), answer) << row;
}

class ShortTerminalSession : public ::testing::TestWithParam<std::tuple<PaneSize, std::size_t>> {};

TEST_P(ShortTerminalSession, ShowsEveryRowThatShowsSomething) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    const PaneSize size = std::get<0>(GetParam());
    const PaneSession& session = paneSessions()[std::get<1>(GetParam())];
    ScratchDirectory headlessDirectory;
    prepare(headlessDirectory, session);
    // Before the run, so that a fault of the session itself is not taken for one of the pane.
    const std::vector<DumpedScreen> screens = headlessScreensOf(headlessDirectory, session.steps);
    ASSERT_GE(screens.size(), session.steps.size() + 1) << "the headless run gave too few screens";

    ScratchDirectory directory;
    prepare(directory, session);
    TmuxPane pane(directory, paneScript(directory, programLine()), size.columns, size.rows);
    const auto viewOf = [&](const DumpedScreen& expected) {
        return pane.settles(
            [&](const PaneGrid& shown) { return viewDifferences(shown, expected, size); });
    };
    ASSERT_TRUE(pane.showsText("Press any key"));
    const std::string title = viewOf(screens[0]);
    EXPECT_TRUE(title.empty()) << "the title screen: " << title;
    for (std::size_t step = 0; step < session.steps.size(); ++step) {
        SCOPED_TRACE("after step " + std::to_string(step + 1) + ", keys " +
                     session.steps[step].keys.substr(0, 40));
        sendKeys(pane, session.steps[step].keys);
        const std::string remaining = viewOf(screens[step + 1]);
        ASSERT_TRUE(remaining.empty()) << remaining;
        if (!session.steps[step].answer.empty()) {
            expectTheAnswerBeforeTheCursor(pane, session.steps[step].answer);
        }
    }
    if (session.endsAtTheMenu) {
        pane.sendLiteral("0");
        ASSERT_TRUE(pane.showsText("back at the shell")) << pane.text();
        // A sheet left unsaved at EXIT is kept, and only that is said.
        const std::string kept =
            std::filesystem::exists(directory.file("BUDGET.SAV"))
                ? "quillfern: the budget had unsaved changes; they are kept in " +
                      directory.file("BUDGET.SAV") +
                      " (rename it to BUDGET.DAT to open it with OPEN BUDGET)\n"
                : "";
        EXPECT_EQ(directory.read("stderr.txt"), kept);
    } else {
        ASSERT_NO_FATAL_FAILURE(pressUntilBackAtTheShell(pane));
    }
    expectACleanEnd(directory);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortTerminalSession,
                         ::testing::Combine(::testing::ValuesIn(paneSizes),
                                            ::testing::Range<std::size_t>(0,
                                                                          paneSessions().size())),
                         [](const auto& info) {
                             return sizeName(std::get<0>(info.param)) + "_" +
                                    paneSessions()[std::get<1>(info.param)].name;
                         });

class ShortTerminalTyping : public ::testing::TestWithParam<PaneSize> {};

// At the edit question under the whole worksheet, each typed character changes the prompt's row
// and nothing else: no row above it moves, and the cursor stays on its row.
TEST_P(ShortTerminalTyping, TypingALineMovesNoOtherRow) {
    if (const char* missing = missingForAPane()) GTEST_SKIP() << missing;
    const PaneSize size = GetParam();
    const std::vector<Step> steps = {{"x", ""}, {"2", ""}};
    ScratchDirectory headlessDirectory;
    headlessDirectory.write("BUDGET.DAT", fullBudget());
    const std::vector<DumpedScreen> screens = headlessScreensOf(headlessDirectory, steps);
    ASSERT_GE(screens.size(), 3u);

    ScratchDirectory directory;
    directory.write("BUDGET.DAT", fullBudget());
    TmuxPane pane(directory, paneScript(directory, programLine()), size.columns, size.rows);
    ASSERT_NO_FATAL_FAILURE(passTheTitleScreen(pane));
    pane.sendLiteral("2");
    const std::string worksheet = pane.settles(
        [&](const PaneGrid& shown) { return viewDifferences(shown, screens[2], size); });
    ASSERT_TRUE(worksheet.empty()) << worksheet;
    const PaneGrid before = pane.capture();
    const std::string cursorRow = pane.format("#{cursor_y}");
    const auto promptRow = static_cast<std::size_t>(std::stoi(cursorRow));
    const std::string line = "A LINE TYPED AT THE PROMPT";
    for (std::size_t typed = 1; typed <= line.size(); ++typed) {
        pane.sendLiteral(line.substr(typed - 1, 1));
        std::string wanted = "? " + line.substr(0, typed);
        // The pane's text leaves out the blanks that end a row.
        while (wanted.back() == ' ') wanted.pop_back();
        ASSERT_TRUE(pane.showsText(wanted)) << pane.text();
        const PaneGrid after = pane.capture();
        EXPECT_EQ(pane.format("#{cursor_y}"), cursorRow) << wanted;
        for (std::size_t row = 0; row < static_cast<std::size_t>(size.rows) && row < 30; ++row) {
            if (row == promptRow) continue;
            for (std::size_t column = 0; column < 80; ++column) {
                const PaneCell& was = before[row][column];
                const PaneCell& is = after[row][column];
                ASSERT_TRUE(was.character == is.character && was.colour == is.colour)
                    << "pane row " << row + 1 << " changed with \"" << wanted << "\":\n"
                    << paneText(after, size.rows);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortTerminalTyping, ::testing::ValuesIn(paneSizes),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace quillfern::testing
