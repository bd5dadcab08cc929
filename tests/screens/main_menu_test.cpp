// The title screen, the main menu and the exit, run as whole sessions: golden screens, the keys
// that end the menu poll or not, and the order in which queued keys are taken.
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screens/title_screen.h"
#include "support/golden.h"
#include "support/session.h"

namespace quillfern {
namespace {

using testing::expectMatchesGolden;
using testing::readFile;
using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;

SessionResult session(const std::string& keys) {
    SessionOptions options;
    options.keys = keys;
    return runSession(options);
}

TEST(GoldenScreens, TitleMenuAndExit) {
    // The first snapshot is taken in the title's wait; the space ends it and is then dropped by
    // the first poll, so the second shows the menu with its date and time line; 0 ends the run.
    const SessionResult result = session("{snap} {snap}0");
    ASSERT_EQ(result.screens.size(), 3u);
    EXPECT_EQ(result.status, 0);
    expectMatchesGolden(result.screens[0], "screens/title.screen.txt");
    expectMatchesGolden(result.colours[0], "screens/title.colours.txt");
    expectMatchesGolden(result.screens[1], "screens/menu.screen.txt");
    expectMatchesGolden(result.colours[1], "screens/menu.colours.txt");
    expectMatchesGolden(result.finalScreen(), "screens/exit.screen.txt");
    expectMatchesGolden(result.finalColours(), "screens/exit.colours.txt");
}

TEST(MenuScreen, RowsAndColumnsOfItsParts) {
    const SessionResult result = session(" {snap}0");
    const std::string& menu = result.screens[0];
    EXPECT_EQ(rowsOf(menu, 2, 3), std::string(21, ' ') + " Quillfern Personal Finance 2002\n" +
                                      std::string(16, ' ') +
                                      " Select the Option You Want From the Menu\n");
    EXPECT_EQ(rowsOf(menu, 18, 18), std::string(14, ' ') + "ENTER CHOICE\n");
    EXPECT_EQ(rowsOf(menu, 28, 28), " 03-04-2002" + std::string(58, ' ') + "10:15:42\n");
    // The date and time line is in cyan, the choices in light cyan, the box in green.
    const std::string& colours = result.colours[0];
    EXPECT_EQ(rowsOf(colours, 28, 28),
              ".3333333333" + std::string(58, '.') + "33333333" + std::string(3, '.') + "\n");
    EXPECT_EQ(rowsOf(colours, 7, 7).substr(13, 8), "2...BB.B");
}

TEST(Logo, NineLinesOfShadedArtWithTheLettersCutOut) {
    for (std::size_t line = 0; line < logo().size(); ++line) {
        const std::string& text = logo()[line];
        ASSERT_EQ(text.size(), logoWidth) << line;
        EXPECT_EQ(text.substr(0, 13), std::string(13, ' ')) << line;
        EXPECT_EQ(text.back(), ' ') << line;
        const std::string art = text.substr(13, 53);
        const auto count = [&](char c) { return std::count(art.begin(), art.end(), c); };
        switch (line) {
            case 0:
            case 8:
                EXPECT_EQ(count('\xB1'), 53) << line;
                break;
            case 1:
            case 7:
                // 27 dark and 26 light, alternating, dark at both ends.
                for (std::size_t column = 0; column < art.size(); ++column) {
                    EXPECT_EQ(art[column], column % 2 == 0 ? '\xB1' : '\xB0') << line;
                }
                break;
            case 2:
            case 4:
            case 6:
                EXPECT_EQ(count('\xB0'), 0) << line;
                EXPECT_GT(count(' '), 0) << line;
                EXPECT_EQ(count('\xB1') + count(' '), 53) << line;
                break;
            default:
                EXPECT_GT(count('\xB0'), 0) << line;
                EXPECT_GT(count('\xB1'), 0) << line;
                EXPECT_GT(count(' '), 0) << line;
                EXPECT_EQ(count('\xB0') + count('\xB1') + count(' '), 53) << line;
        }
        // The art's left and right edges stay whole: the letters keep off them.
        EXPECT_NE(art.front(), ' ') << line;
        EXPECT_NE(art.back(), ' ') << line;
    }
}

struct PollCase {
    std::string_view key;  // a view, so that the code-0 key keeps its length
    bool ends;
};

TEST(MenuPoll, EndsOnKeysAboveTheMinusSign) {
    const PollCase cases[] = {
        {"", false},          // no key
        {"-", false},         // code 45 is a proper beginning of "-1", so it is the smaller
        {",", false},         // 44
        {" ", false},         // 32
        {"\r", false},        // Enter
        {"\x1B", false},      // Esc
        {"\b", false},        // Backspace
        {"\t", false},        // Tab
        {{"\0K", 2}, false},  // an extended key begins with code 0
        {".", true},          // 46
        {"/", true},          // 47
        {"0", true},         {"5", true},
        {"x", true},         {"\x80", true},  // 128: compared unsigned, so above "-"
        {"\xFF", true},
    };
    for (const PollCase& poll : cases) {
        const TextString key(poll.key);
        EXPECT_EQ(endsMenuPoll(key), poll.ends) << static_cast<int>(key.empty() ? -1 : key[0]);
    }
}

struct SleepCase {
    int hour, minute, second, hundredths;
    int milliseconds;
};

TEST(MenuPoll, SleepsUntilTheShownTimeChanges) {
    // The time shown rounds to the nearest second, so it changes at .50, once a second; the date
    // changes at .00, which matters once a day.
    const SleepCase cases[] = {
        {10, 15, 42, 0, 500},   {10, 15, 42, 1, 490},  {10, 15, 42, 25, 250},  {10, 15, 42, 49, 10},
        {10, 15, 42, 50, 1000}, {10, 15, 42, 51, 990}, {10, 15, 42, 99, 510},  {23, 59, 59, 49, 10},
        {23, 59, 59, 50, 500},  {23, 59, 59, 99, 10},  {23, 59, 58, 50, 1000}, {0, 0, 0, 0, 500},
    };
    for (const SleepCase& sleep : cases) {
        ClockReading now{2002, 3, 4, sleep.hour, sleep.minute, sleep.second, sleep.hundredths};
        EXPECT_EQ(untilShownTimeChanges(now).count(), sleep.milliseconds)
            << sleep.hour << ":" << sleep.minute << ":" << sleep.second << "." << sleep.hundredths;
    }
}

// What the last screen of a session shows.
enum class Shown { title, menuDrawn, menuPolled, newBudget, exitScreen, other };

Shown shown(const std::string& screen) {
    if (screen.find("Press any key to continue...") != std::string::npos) return Shown::title;
    if (screen.find("ENTER CHOICE") != std::string::npos) {
        // The date and time line is drawn by the first poll: a menu without it was drawn
        // afresh and has not yet taken a key.
        return rowsOf(screen, 28, 28).find("10:15:42") != std::string::npos ? Shown::menuPolled
                                                                            : Shown::menuDrawn;
    }
    if (rowsOf(screen, 1, 1) == "Quillfern Personal Finance for DOS v3.04.2002\n") {
        return Shown::exitScreen;
    }
    if (rowsOf(screen, 1, 1).starts_with("THIS PROGRAM WILL HELP YOU")) return Shown::newBudget;
    return Shown::other;
}

struct KeyCase {
    const char* keys;
    Shown last;
    int status;
};

TEST(MenuKeys, WhatEachKeyLeadsTo) {
    const KeyCase cases[] = {
        // On the title screen: the key that ends the wait is the first menu choice.
        {"0", Shown::exitScreen, 0},
        {"1", Shown::newBudget, 3},
        {" ", Shown::menuPolled, 3},
        {"{Enter}", Shown::menuPolled, 3},
        {"{Esc}", Shown::menuPolled, 3},
        {"{Shift}", Shown::menuDrawn, 3},  // nothing queued: the first poll finds no key
        {"x", Shown::menuDrawn, 3},        // the menu is drawn once more and waits
        {"5", Shown::menuDrawn, 3},
        // In the menu.
        {"{Shift}x", Shown::menuDrawn, 3},
        {"{Shift}8", Shown::menuDrawn, 3},
        {"{Shift}.", Shown::menuDrawn, 3},
        {"{Shift}/", Shown::menuDrawn, 3},
        {"{Shift}-", Shown::menuPolled, 3},
        {"{Shift}{Left}{Up}{F1}{Home}", Shown::menuPolled, 3},
        {"{Shift}{Ctrl+Break}", Shown::menuPolled, 3},  // a break is not looked at here
        {"{Shift}{Ctrl+Break}0", Shown::exitScreen, 0},
        {"x0", Shown::exitScreen, 0},
        {"{Shift}{Alt+X}0", Shown::exitScreen, 0},
        // Keys typed ahead are taken in order.
        {"{together}x0{/together}", Shown::exitScreen, 0},
        {"{together} -{Right}0{/together}", Shown::exitScreen, 0},
        {"{together}x5{/together}", Shown::menuDrawn, 3},
        {"{together}01{/together}", Shown::exitScreen, 0},
        {"{together}10{/together}", Shown::newBudget, 3},  // the 0 is NEW BUDGET's to take
    };
    for (const KeyCase& keyCase : cases) {
        const SessionResult result = session(keyCase.keys);
        EXPECT_EQ(shown(result.finalScreen()), keyCase.last) << keyCase.keys;
        EXPECT_EQ(result.status, keyCase.status) << keyCase.keys;
    }
}

TEST(MenuKeys, BreakInTheMenuActsAtTheNextLineEntry) {
    const SessionResult result = session("{Shift}{Ctrl+Break}1x");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(
        result.finalScreen().find("WEEKLY SALARY? *Break*\nHit any key to return to system\n"),
        std::string::npos)
        << result.finalScreen();
}

TEST(DateAndTime, FollowTheClockRoundedToTheSecond) {
    // At 23:59:59.49 the line shows the old second; from .50 on it shows midnight, and once the
    // date has turned it shows the new date.
    const SessionResult result = session(
        "{Shift}{clock 2002-12-31T23:59:59.49}{wait 0.05}{snap}"
        "{clock 2002-12-31T23:59:59.50}{wait 0.05}{snap}"
        "{clock 2003-01-01T00:00:00.00}{wait 0.05}{snap}0");
    ASSERT_EQ(result.screens.size(), 4u);
    EXPECT_EQ(rowsOf(result.screens[0], 28, 28),
              " 12-31-2002" + std::string(58, ' ') + "23:59:59\n");
    EXPECT_EQ(rowsOf(result.screens[1], 28, 28),
              " 12-31-2002" + std::string(58, ' ') + "00:00:00\n");
    EXPECT_EQ(rowsOf(result.screens[2], 28, 28),
              " 01-01-2003" + std::string(58, ' ') + "00:00:00\n");
}

TEST(Sessions, ShareNothing) {
    // A first run that changes the budget does not leak into a second one in the same process.
    const SessionResult first = session("1{together}500{Enter}{/together}");
    const SessionResult second = session("{snap}0");
    const SessionResult fresh = session("{snap}0");
    EXPECT_EQ(second.screens, fresh.screens);
    EXPECT_NE(first.finalScreen(), second.finalScreen());
}

}  // namespace
}  // namespace quillfern
