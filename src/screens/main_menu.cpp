#include "screens/main_menu.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/budget_file.h"
#include "operations/open_budget.h"
#include "operations/print_budget.h"
#include "operations/save_budget.h"
#include "operations/show_help.h"
#include "screens/exit_screen.h"
#include "screens/failure_notice.h"
#include "screens/screen_frame.h"

namespace quillfern {

namespace {

// The menu screen's colours.
constexpr Colour headingColour = Colour::blue;
constexpr Colour boxColour = Colour::green;
constexpr Colour menuTitleColour = Colour::lightBlue;
constexpr Colour itemColour = Colour::lightCyan;
constexpr Colour clockColour = Colour::cyan;

// Its rows and columns: everything is printed from column 2 and tabbed across.
constexpr int firstColumn = 2;
constexpr int headingRow = 2;
constexpr int headingTab = 22;
constexpr int subheadingTab = 17;
constexpr int boxTopRow = 4;
constexpr int boxTab = 14;
constexpr int itemTab = 15;
constexpr int choiceRow = 18;
constexpr int choiceColumn = 15;
constexpr int clockRow = 28;
constexpr int timeTab = 70;

constexpr int boxInnerWidth = 46;
constexpr int boxInnerRows = 12;

// The box's characters, codes 201, 205, 187, 186, 200 and 188.
constexpr char topLeft = '\xC9';
constexpr char horizontal = '\xCD';
constexpr char topRight = '\xBB';
constexpr char vertical = '\xBA';
constexpr char bottomLeft = '\xC8';
constexpr char bottomRight = '\xBC';

constexpr std::array<std::string_view, 6> menuItems{
    "   1. NEW BUDGET",   "   2. OPEN BUDGET", "   3. SAVE BUDGET",
    "   4. PRINT BUDGET", "   9. HELP",        "   0. EXIT",
};

void drawHeading(Console& console) {
    console.setColour(headingColour);
    console.locate(headingRow, firstColumn);
    console.tabTo(headingTab);
    console.printText(" Quillfern Personal Finance 2002", PrintEnd::newline);
    console.tabTo(subheadingTab);
    console.printText(" Select the Option You Want From the Menu", PrintEnd::newline);
}

void drawMenuBox(Console& console) {
    console.locate(boxTopRow, firstColumn);
    console.setColour(boxColour);
    const std::string rule(boxInnerWidth, horizontal);
    console.tabTo(boxTab);
    console.printText(topLeft + rule + topRight, PrintEnd::newline);
    const std::string side = vertical + std::string(boxInnerWidth, ' ') + vertical;
    for (int row = 0; row < boxInnerRows; ++row) {
        console.tabTo(boxTab);
        console.printText(side, PrintEnd::newline);
    }
    console.tabTo(boxTab);
    console.printText(bottomLeft + rule + bottomRight, PrintEnd::newline);
}

void drawMenuItems(Console& console) {
    console.locate(boxTopRow, firstColumn);
    console.setColour(menuTitleColour);
    console.printText("", PrintEnd::newline);
    console.tabTo(itemTab);
    console.printText(" * *[QUILLFERN PERSONAL FINANCE MAIN MENU]* *", PrintEnd::newline);

    console.setColour(itemColour);
    console.tabTo(itemTab);
    console.printText("", PrintEnd::newline);
    for (std::string_view item : menuItems) {
        console.tabTo(itemTab);
        console.printText(item, PrintEnd::newline);
    }
}

// The tabs to column 15 wrote blanks over the box's left edge on rows 5-12; it is drawn again on
// all twelve rows. The tabs that start in column 1 write blanks over the frame's left edges, so
// the frame is drawn once, here, after the last of them: drawn first as well, as the screen's
// order has it, its edges would only be erased and drawn again before the next frame is shown.
void redrawErasedEdges(Console& console) {
    console.locate(boxTopRow + 1, firstColumn);
    console.setColour(boxColour);
    for (int row = 0; row < boxInnerRows; ++row) {
        console.tabTo(boxTab);
        console.printText(std::string(1, vertical), PrintEnd::newline);
    }
    console.setColour(itemColour);
    console.printText("", PrintEnd::newline);
    drawFrame(console);
}

void drawMenu(Console& console, const std::optional<FailureNotice>& notice) {
    console.clearScreen();
    console.setScreenMode(Console::graphicsMode);
    drawHeading(console);
    drawMenuBox(console);
    drawMenuItems(console);
    redrawErasedEdges(console);
    console.locate(choiceRow, choiceColumn);
    console.printText("ENTER CHOICE", PrintEnd::newline);
    if (notice) {
        // Below ENTER CHOICE, one blank row between, and above the date and time line: rows the
        // menu leaves empty, inside the frame. The poll and the operations then find the cursor
        // and colour as ENTER CHOICE's line leaves them.
        showFailureNotice(console, *notice, {choiceRow + 2, choiceColumn});
        console.setColour(itemColour);
        console.locate(choiceRow + 1, 1);
    }
}

void drawDateAndTime(Console& console) {
    console.setColour(clockColour);
    console.locate(clockRow, firstColumn);
    console.printText(console.dateText(), PrintEnd::stay);
    console.tabTo(timeTab);
    console.printText(console.timeText(), PrintEnd::newline);
}

void pollMenuKey(Program& program) {
    Console& console = program.console;
    for (;;) {
        program.menuKey = console.pollKey();
        drawDateAndTime(console);
        if (endsMenuPoll(program.menuKey)) return;
        // Keys that do not end the poll are dropped and the next one is taken at once; only an
        // empty queue lets the poll sleep, and never past the moment the time shown changes.
        if (program.menuKey.empty()) console.idle(untilShownTimeChanges(console.now()));
    }
}

// The operation a menu key starts, which a failure it ends in names; none for EXIT and for the
// keys that only draw the menu again.
MenuOperation operationOfKey(const TextString& key) {
    static constexpr std::array<std::pair<std::string_view, MenuOperation>, 5> operations{{
        {"1", MenuOperation::newBudget},
        {"2", MenuOperation::openBudget},
        {"3", MenuOperation::saveBudget},
        {"4", MenuOperation::printBudget},
        {"9", MenuOperation::help},
    }};
    for (const auto& [operationKey, operation] : operations) {
        if (key == operationKey) return operation;
    }
    return MenuOperation::none;
}

// The exit status once the key has ended the program, else nothing.
std::optional<int> dispatch(Program& program) {
    Console& console = program.console;
    const TextString& key = program.menuKey;
    program.running = operationOfKey(key);
    switch (program.running) {
        case MenuOperation::newBudget:
            newBudget(console, program.sheet, program.dialogue);
            break;
        case MenuOperation::openBudget:
            program.sheetBeforeOpen.record(program.sheet);
            loadBudget(console, program.sheet, program.channel, program.trap, program.dialogue,
                       program.stored);
            break;
        case MenuOperation::saveBudget:
            saveBudget(console, program.sheet, program.channel, program.stored);
            break;
        case MenuOperation::printBudget:
            printBudget(console, program.sheet, program.printer);
            break;
        case MenuOperation::help:
            if (program.findInstalledHelpFiles != nullptr) {
                program.installedHelpFiles = program.findInstalledHelpFiles();
                program.findInstalledHelpFiles = nullptr;
            }
            showHelp(console, program.channel, program.interpreter, program.installedHelpFiles);
            break;
        case MenuOperation::none:
            if (key == "0") {
                showExitScreen(console);
                return program.termination.endProgram();
            }
            break;
    }
    return std::nullopt;
}

// The exit status once the pass has ended the program, else nothing.
std::optional<int> runMenuPass(Program& program) {
    drawMenu(program.console, program.failureNotice);
    pollMenuKey(program);
    // Said once: the key taken is the person's answer to it.
    program.failureNotice.reset();
    const std::optional<int> status = dispatch(program);
    program.running = MenuOperation::none;
    return status;
}

// How a failed OPEN BUDGET left the sheet: while the file was still being read, every item read
// is stored already; once it was read whole, the failure came from the edit question after it.
SheetAfterOpen sheetAfterOpen(const Program& program) {
    if (program.channel.isOpen()) {
        return program.channel.itemsRead() > 0 ? SheetAfterOpen::partlyRead
                                               : SheetAfterOpen::unchanged;
    }
    return program.sheetBeforeOpen.matches(program.sheet) ? SheetAfterOpen::unchanged
                                                          : SheetAfterOpen::wholeFileRead;
}

// The trap's target is the start of a pass: an error it catches abandons the pass and frees the
// file channel, and the menu is drawn afresh, saying what failed.
void takeError(Program& program, const RunTimeError& error) {
    if (!program.trap.catches(error)) throw error;
    const SheetAfterOpen sheet = program.running == MenuOperation::openBudget
                                     ? sheetAfterOpen(program)
                                     : SheetAfterOpen::unchanged;
    program.channel.release();
    program.failureNotice = failureNotice(program.running, error, sheet);
    program.running = MenuOperation::none;
}

}  // namespace

bool endsMenuPoll(const TextString& key) {
    // std::string compares through char_traits<char>, which orders characters as unsigned.
    return key > TextString("-1");
}

std::chrono::milliseconds untilShownTimeChanges(const ClockReading& now) {
    // The time shown rounds to the nearest second, so it changes at .50 of each second; the date
    // changes once a day at .00, half a second after the time has shown midnight.
    constexpr int second = 100;  // hundredths
    constexpr int timeChanges = 50;
    const bool dateChangesNext =
        now.hour == 23 && now.minute == 59 && now.second == 59 && now.hundredths >= timeChanges;
    if (dateChangesNext) return std::chrono::milliseconds(10 * (second - now.hundredths));
    return std::chrono::milliseconds(10 * (second - (now.hundredths + timeChanges) % second));
}

int runMainMenu(Program& program) {
    for (;;) {
        try {
            if (const std::optional<int> status = runMenuPass(program)) return *status;
        } catch (const RunTimeError& error) {
            takeError(program, error);
        } catch (const std::bad_alloc&) {
            // Memory running out is the numbered error "Out of memory" like any other failure.
            takeError(program, RunTimeError(outOfMemory, ErrorKind::numbered, CallSite::current()));
        }
    }
}

}  // namespace quillfern
