/*
 * Checks the command-line parser from argument list to filled-in options or error text, and the
 * width of the usage text. Accepted lines are parsed and their fields compared one by one,
 * covering full, shortened and separated option forms. Rejected lines sit in a table that pairs
 * the arguments with the exact message expected. The tests share no state and can run in any
 * order.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/installed_help.h"

namespace quillfern {
namespace {

// An option not given stays distinguishable from one given: the keys file and clock are unset,
// while the printer is an empty text.
TEST(CommandLine, NoOptionsMeansTheDefaults) {
    const CommandLine line = parseCommandLine({});
    EXPECT_EQ(line.display, Display::automatic);
    EXPECT_FALSE(line.keysFile);
    EXPECT_FALSE(line.clock);
    EXPECT_FALSE(line.consoleRedirected);
    EXPECT_EQ(line.printer, "");
}

// Help and version come last here and do not keep the options before them from being stored.
TEST(CommandLine, TakesEveryOption) {
    const CommandLine line =
        parseCommandLine({"--display=headless", "--keys=-", "--screen=s.txt", "--colors=c.txt",
                          "--png=p.png", "--clock=2002-03-04T10:15:42.60", "--console-redirected",
                          "--printer=|cat >out", "--help", "--version"});
    EXPECT_EQ(line.display, Display::headless);
    EXPECT_EQ(line.keysFile, "-");
    EXPECT_EQ(line.screenFile, "s.txt");
    EXPECT_EQ(line.coloursFile, "c.txt");
    EXPECT_EQ(line.pngFile, "p.png");
    // An assertion rather than an expectation, because the lines below dereference the clock and
    // must not run when it is unset.
    ASSERT_TRUE(line.clock);
    EXPECT_EQ(line.clock->hour, 10);
    EXPECT_EQ(line.clock->hundredths, 60);
    EXPECT_TRUE(line.consoleRedirected);
    EXPECT_EQ(line.printer, "|cat >out");
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.version);
}

TEST(CommandLine, DisplayKinds) {
    EXPECT_EQ(parseCommandLine({"--display=terminal"}).display, Display::terminal);
    EXPECT_EQ(parseCommandLine({"--display=window"}).display, Display::window);
}

// A value may follow its option as the next argument, and a long option may be shortened to a
// start no other option shares, as GNU programs allow.
TEST(CommandLine, TakesGnuForms) {
    // "--scr" is enough to select the screen file. The argument after "--printer" is taken as its
    // value even though it starts with dashes, so "--odd=name" is not reported as an unknown
    // option.
    const CommandLine line = parseCommandLine({"--display", "headless", "--keys", "-", "--scr",
                                               "s.txt", "--printer", "--odd=name", "-h", "-V"});
    EXPECT_EQ(line.display, Display::headless);
    EXPECT_EQ(line.keysFile, "-");
    EXPECT_EQ(line.screenFile, "s.txt");
    EXPECT_EQ(line.printer, "--odd=name");
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.version);
    EXPECT_EQ(parseCommandLine({"--disp=window"}).display, Display::window);
    EXPECT_TRUE(parseCommandLine({"--vers"}).version);
    // "--cons" is long enough to be unique, whereas "--c" also fits the colours and clock options
    // and is refused in the table below. The headless display is given because redirection is
    // rejected without it.
    EXPECT_TRUE(parseCommandLine({"--display=headless", "--cons"}).consoleRedirected);
}

// One rejected command line and the whole message it must produce. The argument list must not be
// empty, since a failure is labelled with its first entry.
struct BadLine {
    std::vector<std::string> arguments;
    const char* message;
};

TEST(CommandLine, RejectsBadLinesWithOneClearLine) {
    const BadLine cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\" (see --help)"},
        {{"keys.txt"}, "unknown option \"keys.txt\" (see --help)"},
        {{"--help=yes"}, "--help takes no value"},
        {{"-x"}, "unknown option \"-x\" (see --help)"},
        {{"--"}, "unknown option \"--\" (see --help)"},
        {{"--c"}, "option \"--c\" is ambiguous: --console-redirected, --colors, --clock"},
        {{"--displays=window"}, "unknown option \"--displays=window\" (see --help)"},
        {{"--keys"}, "--keys needs a value: --keys=... or --keys ..."},
        {{"--display=curses"}, "--display must be headless, terminal or window, not \"curses\""},
        {{"--display"}, "--display needs a value: --display=... or --display ..."},
        {{"--keys="}, "--keys needs a file name"},
        {{"--clock=2002-03-04"},
         "--clock needs a moment YYYY-MM-DDTHH:MM:SS.hh, not \"2002-03-04\""},
        {{"--clock=2002-02-30T00:00:00.00"},
         "--clock needs a moment YYYY-MM-DDTHH:MM:SS.hh, not \"2002-02-30T00:00:00.00\""},
        // What only a headless run can use, asked of a terminal, a window or the display chosen.
        {{"--display=terminal", "--keys=k.txt"},
         "--keys is for headless runs: add --display=headless"},
        {{"--screen=s.txt"}, "--screen is for headless runs: add --display=headless"},
        {{"--display=window", "--png=p.png"}, "--png is for headless runs: add --display=headless"},
        {{"--clock=2002-03-04T10:15:42.00", "--display=terminal"},
         "--clock is for headless runs: add --display=headless"},
        {{"--console-redirected"},
         "--console-redirected is for headless runs: add --display=headless"},
    };
    // The failure line is reached only when the parser accepts a bad line. Expectations do not
    // stop the loop, so one wrong message still lets the remaining cases run. An exception of
    // another type is not caught here and fails the test.
    for (const BadLine& bad : cases) {
        try {
            parseCommandLine(bad.arguments);
            ADD_FAILURE() << bad.arguments[0];
        } catch (const CommandLineError& error) {
            // Compares the characters of the two C strings, not their addresses, so wording and
            // punctuation must match exactly.
            EXPECT_STREQ(error.what(), bad.message);
        }
    }
}

// --help fits a terminal of 80 columns without wrapping: a line that reaches the last column
// wraps on many terminals. The installed help's places are printed whole, as they are.
TEST(CommandLine, HelpLinesFitEightyColumns) {
    const std::vector<std::string> places = installedHelpFiles();
    std::istringstream text(usageText());
    for (std::string line; std::getline(text, line);) {
        // Drops the two-character indent before looking the line up among the help places. The
        // minimum keeps the start within the line, as substr throws when it lies past the end: a
        // line of length 1 gives substr(1), which is empty.
        if (std::ranges::find(places, line.substr(std::min<std::size_t>(2, line.size()))) !=
            places.end()) {
            continue;
        }
        // A line of 79 characters passes and one of 80 fails; the line itself is printed with the
        // failure.
        EXPECT_LE(line.size(), 79u) << line;
    }
}

}  // namespace
}  // namespace quillfern
