// The display mode, clearing the screen and the checked operations: setColour, locate, drawBox and
// setScreenMode raise error 5 at their caller's site and change nothing.
#include <functional>
#include <string>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

// A display that cannot enter the graphics mode.
class TextOnlyHost : public HeadlessHost {
  public:
    TextOnlyHost() : HeadlessHost({}, HeadlessOptions{ClockReading{}, false, {}}) {}
    // Refusing the switch is enough to make setScreenMode raise error 5, so the error path can be
    // tested without a real display.
    bool enterGraphicsMode() override { return false; }
};

// Constructing a Console must show nothing: the surface equals a default-built one and the host
// has counted no frame.
TEST(ScreenMode, StartsInTheStartUpModeUntouched) {
    TestConsole session;
    EXPECT_EQ(session.console.displayMode(), Console::startupModeNumber);
    EXPECT_EQ(session.console.surface(), Console::Surface{});
    EXPECT_EQ(session.host.frames(), 0);
}

TEST(ScreenMode, EnteringTheGraphicsModeClearsAndHomes) {
    TestConsole session;
    Console& console = session.console;
    // Text and pixels are put on the screen first; without them the checks for a blank screen
    // below would pass even if the switch cleared nothing.
    console.printText("before", PrintEnd::stay);
    console.drawBox(0, 0, 10, 10, 4);

    console.setScreenMode(Console::graphicsMode);

    EXPECT_EQ(console.displayMode(), Console::graphicsMode);
    EXPECT_EQ(console.colour(), 15);
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(console.surface(), Console::Surface{});
    // Blank rows come back as empty strings, so 30 of them joined by line breaks leave exactly 29
    // breaks.
    EXPECT_EQ(screenRows(console, 1, 30), std::string(29, '\n'));
}

// Selecting the mode already in use is not a full no-op: pixels, text and cursor stay, but the
// colour goes from 4 back to 15.
TEST(ScreenMode, SelectingItAgainKeepsTheScreenAndCursor) {
    TestConsole session;
    Console& console = session.console;
    console.setScreenMode(Console::graphicsMode);
    console.setColour(4);
    console.locate(12, 33);
    console.printText("kept", PrintEnd::stay);
    console.drawBox(5, 5, 50, 50, 9);
    // Held as a copy, taken before the second call, so that the comparison is against the earlier
    // pixels and not the surface with itself.
    const Console::Surface before = console.surface();

    console.setScreenMode(Console::graphicsMode);

    EXPECT_EQ(console.surface(), before);
    EXPECT_EQ(screenRows(console, 12, 12), std::string(32, ' ') + "kept");
    EXPECT_EQ(console.cursorRow(), 12);
    // Column 33 plus the four characters of "kept".
    EXPECT_EQ(console.cursorColumn(), 37);
    EXPECT_EQ(console.colour(), 15);
}

TEST(ScreenMode, ADisplayThatCannotSwitchIsAnIllegalFunctionCall) {
    TextOnlyHost host;
    Console console(host, testFont());
    try {
        console.setScreenMode(Console::graphicsMode);
        // FAIL leaves the test at once, so the mode check at the end runs only after an error was
        // caught.
        FAIL() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), illegalFunctionCall);
        EXPECT_EQ(errorMessage(error.code()), "Illegal function call");
    }
    EXPECT_EQ(console.displayMode(), Console::startupModeNumber);
}

TEST(ScreenMode, RestoringTheStartUpMode) {
    TestConsole session;
    session.console.restoreStartupMode();
    // This has to be checked before the graphics mode is entered, because the second restore makes
    // restored() true.
    EXPECT_FALSE(session.host.restored()) << "already in the start-up mode";

    session.console.setScreenMode(Console::graphicsMode);
    session.console.printText("gone", PrintEnd::stay);
    session.console.restoreStartupMode();
    EXPECT_TRUE(session.host.restored());
    EXPECT_EQ(session.console.displayMode(), Console::startupModeNumber);
    EXPECT_EQ(screenRows(session.console, 1, 1), "");
    EXPECT_EQ(session.console.surface(), Console::Surface{});
}

using ClearScreen = ConsoleTest;

// Clearing covers row 30 too, which scrolling leaves alone. The box reaches down to pixel row 479
// and the labels fill rows 1 to 30, so a clear that stopped at row 29 would be noticed.
TEST_F(ClearScreen, ClearsAllThirtyRowsAndKeepsTheColour) {
    console().drawBox(0, 0, 639, 479, 3);
    console().setColour(10);
    labelRows(console(), 1, 30);
    console().clearScreen();

    EXPECT_EQ(console().surface(), Console::Surface{});
    EXPECT_EQ(screenRows(console(), 1, 30), std::string(29, '\n'));
    // A cleared cell has colour 0, although the current colour is still 10.
    EXPECT_EQ(console().cell(30, 1).colour, 0);
    EXPECT_EQ(console().cursorRow(), 1);
    EXPECT_EQ(console().cursorColumn(), 1);
    EXPECT_EQ(console().colour(), 10);
}

// ---- Illegal function calls
// ----------------------------------------------------------------------

using IllegalArguments = ConsoleTest;

TEST_F(IllegalArguments, RaiseError5AtTheCallerAndChangeNothing) {
    // Each call stands on the row's own line, so the error's site is that line.
    struct Case {
        const char* name;
        std::function<void(Console&)> call;
        // Compared with the site of the error. The Console call and __LINE__ must stay on one
        // source line: a table row split in two would make the expected line differ from the
        // call's.
        unsigned line;
    } cases[] = {
        {"colour -1", [](Console& screen) { screen.setColour(-1); }, __LINE__},
        {"colour 16", [](Console& screen) { screen.setColour(16); }, __LINE__},
        {"row 0", [](Console& screen) { screen.locate(0, 1); }, __LINE__},
        {"row 31", [](Console& screen) { screen.locate(31, 1); }, __LINE__},
        {"column 0", [](Console& screen) { screen.locate(1, 0); }, __LINE__},
        {"column 81", [](Console& screen) { screen.locate(1, 81); }, __LINE__},
        {"box colour 16", [](Console& screen) { screen.drawBox(0, 0, 9, 9, 16); }, __LINE__},
        {"box colour -1", [](Console& screen) { screen.drawBox(0, 0, 9, 9, -1); }, __LINE__},
        {"mode 13", [](Console& screen) { screen.setScreenMode(13); }, __LINE__},
        {"mode 3", [](Console& screen) { screen.setScreenMode(3); }, __LINE__},
    };
    // Colour, cursor, text and pixels all get values that differ from those after a mode switch,
    // so a partial change shows. Mode 13, for example, must be refused before the colour is reset
    // to 15.
    console().setColour(6);
    console().locate(7, 9);
    console().printText("text", PrintEnd::stay);
    console().drawBox(100, 100, 200, 200, 5);
    const Console::Surface surface = console().surface();
    const std::string rows = screenRows(console(), 1, 30);

    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        try {
            item.call(console());
            // Unlike FAIL, this lets the loop go on, so the state checks and the remaining cases
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code(), illegalFunctionCall);
            EXPECT_EQ(error.kind(), ErrorKind::numbered);
            EXPECT_EQ(error.site().line(), item.line);
        }
        // The state is not set up again between cases, so a change made by one call is first
        // reported under that case's name and may then show up in the later ones.
        EXPECT_EQ(console().surface(), surface);
        EXPECT_EQ(screenRows(console(), 1, 30), rows);
        EXPECT_EQ(console().cursorRow(), 7);
        // Column 9 plus the four characters of "text".
        EXPECT_EQ(console().cursorColumn(), 13);
        EXPECT_EQ(console().colour(), 6);
        EXPECT_EQ(console().displayMode(), Console::graphicsMode);
    }
}

// The accepted ends of each range: colours 0 and 15, rows 1 and 30, columns 1 and 80. Column 81 is
// refused by locate even though printing up to the edge can leave the cursor there.
TEST_F(IllegalArguments, TheLimitsThemselvesAreAllowed) {
    console().setColour(0);
    console().setColour(15);
    console().locate(1, 1);
    console().locate(30, 80);
    EXPECT_EQ(console().cursorRow(), 30);
    EXPECT_EQ(console().cursorColumn(), 80);
    // Nothing is compared for the boxes; an error raised here would escape and fail the test.
    console().drawBox(0, 0, 1, 1, 0);
    console().drawBox(0, 0, 1, 1, 15);
}

}  // namespace
}  // namespace quillfern::testing
