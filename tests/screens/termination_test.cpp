// The end of the program: the fatal report's exact bytes and its place on the screen, the key
// prompt and when it is skipped, the break message, and the closing of open resources.
#include "console/termination.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/headless/screen_dump.h"
#include "support/session.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::rowsOf;
using testing::testFont;

// Becomes the yes-or-no redirection flag of the headless host. Redirected reports are checked
// through consoleOutput(), the others through the screen cells.
enum class Redirection { console, redirected };

// A console in mode 12 on a scripted keyboard, and the end of the program on it.
struct Ending {
    explicit Ending(const char* keys, Redirection redirection = Redirection::console)
        : host(parseKeyScript(keys), HeadlessOptions{ClockReading{2002, 3, 4, 10, 15, 42, 0},
                                                     redirection == Redirection::redirected,
                                                     {}}),
          console(host, testFont()),
          termination(console, std::chrono::milliseconds(0)) {
        console.setScreenMode(Console::graphicsMode);
    }

    // Runs `end` and returns the exit status it ends with.
    template <typename End>
    int finish(End end) {
        // Fatal reports and breaks leave by throwing ProgramExit, so a test needs this catch to go
        // on and look at the host afterwards. Only that type is caught; a ScriptExhausted, for
        // example, passes through to the test.
        try {
            end();
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        // Reached only when `end` comes back without throwing. ADD_FAILURE does not stop the test,
        // and -1 also fails a check for status 0.
        ADD_FAILURE() << "the termination returned";
        return -1;
    }

    std::string screen() const { return screenText(host.lastCells()); }

    // The order of these three members matters: they are constructed as declared, the console on
    // the host and the termination on the console, and destroyed in reverse.
    HeadlessHost host;
    Console console;
    Termination termination;
};

// The part of every located report after the message: 63 characters with the location.
std::string locationPart(const CallSite& site) {
    // The fixed text, with its two blanks after BUDGET3, has 54 characters and the location 9,
    // which gives the 63.
    return " in line No line number in module BUDGET3  at address " + errorLocation(site);
}

// The site is taken once and given both to the error and to the expected text, so the two
// addresses agree whatever the address is.
TEST(FatalReport, ExactBytesOnRedirectedOutput) {
    Ending ending("", Redirection::redirected);
    const CallSite site = CallSite::current();
    const int status = ending.finish([&] {
        ending.termination.fatalError(RunTimeError(fileNotFound, ErrorKind::numbered, site));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ending.host.consoleOutput(), "\r\nFile not found" + locationPart(site) + "\r\n");
    EXPECT_EQ(locationPart(site).size(), 63u);
    EXPECT_EQ(ending.termination.errorCode(), fileNotFound);
    // No key is awaited when the output is redirected, and the display is given back.
    EXPECT_TRUE(ending.host.restored());
}

// The call site arises inside the lambda and is not kept, so this test checks only the form of the
// address: four upper-case hexadecimal digits, a colon, and four more.
TEST(FatalReport, TheExampleLineHasItsForm) {
    Ending ending("", Redirection::redirected);
    ending.finish([&] {
        ending.termination.fatalError(
            RunTimeError(fileNotFound, ErrorKind::numbered, CallSite::current()));
    });
    const std::string output = ending.host.consoleOutput();
    const std::string expectedStart =
        "\r\nFile not found in line No line number in module BUDGET3  at address ";
    // 9 characters of location and 2 for the closing "\r\n". This has to be an ASSERT, because on
    // a shorter output the substr calls below could throw instead of failing the check.
    ASSERT_EQ(output.size(), expectedStart.size() + 9 + 2);
    EXPECT_EQ(output.substr(0, expectedStart.size()), expectedStart);
    const std::string location = output.substr(expectedStart.size(), 9);
    for (std::size_t index = 0; index < location.size(); ++index) {
        if (index == 4) {
            EXPECT_EQ(location[index], ':');
        } else {
            // isdigit is undefined for negative values, hence the cast to unsigned char.
            // Lower-case digits are refused.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(location[index])) ||
                        (location[index] >= 'A' && location[index] <= 'F'))
                << location;
        }
    }
}

// The error kind makes no difference to the line: an internal error gets the same location part as
// a numbered one.
TEST(FatalReport, InternalErrorsAreLocatedToo) {
    Ending ending("", Redirection::redirected);
    const CallSite site = CallSite::current();
    ending.finish([&] {
        ending.termination.fatalError(RunTimeError(outOfStackSpace, ErrorKind::internal, site));
    });
    EXPECT_EQ(ending.host.consoleOutput(), "\r\nOut of stack space" + locationPart(site) + "\r\n");
}

// 99 stands for a number that has no message of its own. The general text takes the message's
// place, and the location still follows it.
TEST(FatalReport, NumberWithoutMessageIsUnprintable) {
    Ending ending("", Redirection::redirected);
    const CallSite site = CallSite::current();
    ending.finish(
        [&] { ending.termination.fatalError(RunTimeError(99, ErrorKind::numbered, site)); });
    EXPECT_EQ(ending.host.consoleOutput(), "\r\nUnprintable error" + locationPart(site) + "\r\n");
}

// Row 10 keeps "abc" from column 5, because the report starts with a line end. Rows 11 and 12 hold
// the report, row 13 is empty, row 14 has the prompt and row 15 is empty again. The script's
// single key is used up by the prompt.
TEST(FatalReport, LongReportWrapsOnTheScreenThenThePromptFollows) {
    Ending ending("x");
    ending.console.locate(10, 5);
    ending.console.printText("abc", PrintEnd::stay);
    const CallSite site = CallSite::current();
    ending.finish([&] {
        ending.termination.fatalError(RunTimeError(inputPastEndOfFile, ErrorKind::numbered, site));
    });
    // 22 characters of message and 63 of location: 80 on row 11, the last 5 (":hhhh") on row 12.
    const std::string report = "Input past end of file" + locationPart(site);
    // The expected rows are cut at character 80, so they hold only for this length; a changed
    // message or location should stop the test here.
    ASSERT_EQ(report.size(), 85u);
    EXPECT_EQ(rowsOf(ending.screen(), 10, 15), "    abc\n" + report.substr(0, 80) + "\n" +
                                                   report.substr(80) +
                                                   "\n"
                                                   "\n"
                                                   "Hit any key to return to system\n"
                                                   "\n");
    EXPECT_TRUE(ending.host.scriptFinished());
    EXPECT_EQ(ending.host.consoleOutput(), "");
}

// Nothing is printed on row 3, yet the report still moves down to row 4. With 8 + 63 = 71
// characters it fits on one row, so the empty row is 5 and the prompt stands on 6.
TEST(FatalReport, ReportStartsBelowTheCursorRow) {
    Ending ending("x");
    ending.console.locate(3, 1);
    const CallSite site = CallSite::current();
    ending.finish(
        [&] { ending.termination.fatalError(RunTimeError(overflow, ErrorKind::numbered, site)); });
    EXPECT_EQ(rowsOf(ending.screen(), 3, 6),
              "\nOverflow" + locationPart(site) + "\n\nHit any key to return to system\n");
}

// `allKeysTaken` tells whether the script was used up: a prompt that waits consumes the keys,
// while a skipped one leaves them unread.
struct PromptCase {
    const char* name;
    const char* keys;
    Redirection redirection;
    bool prompted;
    bool allKeysTaken;
};

TEST(KeyPrompt, ShownAndAnsweredOnlyOnTheConsole) {
    const PromptCase cases[] = {
        {"a key answers it", "x", Redirection::console, true, true},
        {"a shift alone does not; the next key does", "{Shift}x", Redirection::console, true, true},
        {"redirected: no prompt, no key taken", "x", Redirection::redirected, false, false},
    };
    for (const PromptCase& promptCase : cases) {
        Ending ending(promptCase.keys, promptCase.redirection);
        ending.finish([&] {
            ending.termination.fatalError(
                RunTimeError(deviceTimeout, ErrorKind::numbered, CallSite::current()));
        });
        // Both places are searched, so that a prompt wrongly sent to the redirected output would
        // be noticed as well as one on the screen.
        const bool prompted =
            ending.screen().find("Hit any key to return to system") != std::string::npos ||
            ending.host.consoleOutput().find("Hit any key") != std::string::npos;
        EXPECT_EQ(prompted, promptCase.prompted) << promptCase.name;
        EXPECT_EQ(ending.host.scriptFinished(), promptCase.allKeysTaken) << promptCase.name;
    }
}

TEST(KeyPrompt, KeysTypedAheadDoNotAnswerIt) {
    // "ab" arrive together and wait in the queue when the error strikes; they are discarded,
    // so the prompt needs the "c" pressed after them.
    Ending ending("{together}ab{/together}c");
    // Lets the pair arrive before the error strikes. The ASSERT after it makes sure that keys are
    // really waiting, since with an empty queue the test would show nothing about discarding them.
    ending.console.waitKey();
    ASSERT_TRUE(ending.console.queueHoldsKeys());
    ending.finish([&] {
        ending.termination.fatalError(
            RunTimeError(deviceFault, ErrorKind::numbered, CallSite::current()));
    });
    // Had "a" or "b" answered the prompt, "c" would still be in the script.
    EXPECT_TRUE(ending.host.scriptFinished());
}

// With no key left to wait for, the prompt ends in ScriptExhausted rather than ProgramExit, so a
// script that is too short shows up as such instead of hanging or passing for a normal end.
TEST(KeyPrompt, ScriptThatRunsOutAtThePromptEndsTheRun) {
    Ending ending("");
    EXPECT_THROW(ending.termination.fatalError(
                     RunTimeError(deviceFault, ErrorKind::numbered, CallSite::current())),
                 ScriptExhausted);
}

// endProgram returns its status instead of throwing, so it is called without finish(). The "x" is
// there only to be left over: a prompt would have taken it.
TEST(EndProgram, NoReportNoPromptDisplayRestored) {
    Ending ending("x");
    ending.console.printText("Goodbye", PrintEnd::newline);
    const int status = ending.termination.endProgram();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ending.termination.errorCode(), 0);
    EXPECT_EQ(rowsOf(ending.screen(), 1, 3), "Goodbye\n\n\n");
    EXPECT_FALSE(ending.host.scriptFinished());  // no key was awaited
    EXPECT_TRUE(ending.host.restored());
}

// Unlike a fatal report, the break message begins with no line end: it continues the typed text on
// row 26, and the prompt follows on row 27 with no empty row between.
TEST(BreakProgram, BreakFollowsTheTextThenThePromptOnTheNextRow) {
    Ending ending("x");
    ending.console.locate(26, 1);
    ending.console.printText("? 1234", PrintEnd::stay);
    const int status = ending.finish([&] { ending.termination.breakProgram(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ending.termination.errorCode(), Termination::breakCode);
    EXPECT_EQ(rowsOf(ending.screen(), 26, 28),
              "? 1234*Break*\nHit any key to return to system\n\n");
    EXPECT_TRUE(ending.host.scriptFinished());
}

// The whole output is the bare message, with no line end before or after it, and the unread "x"
// shows that no key was awaited.
TEST(BreakProgram, RedirectedBreakGoesToStandardOutputWithoutAPrompt) {
    Ending ending("x", Redirection::redirected);
    ending.finish([&] { ending.termination.breakProgram(); });
    EXPECT_EQ(ending.host.consoleOutput(), "*Break*");
    EXPECT_FALSE(ending.host.scriptFinished());
}

// A resource that records its closing and can fail it.
struct FakeResource : OpenResource {
    explicit FakeResource(int failure = 0) : failure(failure) {}
    void closeAtEnd() override {
        // Counted before the failure is raised, so that a close that fails is still seen as an
        // attempt and a second attempt would show as 2.
        ++closings;
        if (failure != 0) raiseError(failure);
    }
    int failure;
    int closings = 0;
};

// endProgram closes the registered resources itself. The extra closeResources call must then find
// nothing to do, even for the one whose close failed, so both counts stay at 1.
TEST(CloseAtEnd, EveryResourceIsClosedOnceEvenAfterAFailure) {
    Ending ending("", Redirection::redirected);
    FakeResource failing(diskFull);
    FakeResource printer;
    ending.termination.registerResource(failing);
    ending.termination.registerResource(printer);
    ending.termination.endProgram();
    ending.termination.closeResources();
    EXPECT_EQ(failing.closings, 1);
    EXPECT_EQ(printer.closings, 1);
    // The failed close is reported like a fatal error, as a further report line.
    EXPECT_EQ(ending.host.consoleOutput().substr(0, 13), "\r\nDisk full i");
    // The program ended normally, which alone leaves the code at 0; the failed close sets it.
    EXPECT_EQ(ending.termination.errorCode(), diskFull);
}

// The cursor starts on row 1, so the first report is on row 2, the close failure on row 4 and the
// prompt on row 6. The resources are thus closed before the prompt, which appears once, after both
// reports. At 77 and 75 characters neither report wraps.
TEST(CloseAtEnd, FailureAfterAFatalReportIsASecondLine) {
    Ending ending("x");
    FakeResource failing(deviceFault);
    ending.termination.registerResource(failing);
    ending.finish([&] {
        ending.termination.fatalError(
            RunTimeError(deviceTimeout, ErrorKind::numbered, CallSite::current()));
    });
    // Each report begins with a line end, so an empty row stands between the two.
    std::istringstream rows(rowsOf(ending.screen(), 2, 6));
    std::vector<std::string> lines;
    for (std::string line; std::getline(rows, line);) lines.push_back(line);
    // The checks below index up to lines[4], so a different count has to stop the test first.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 22), "Device timeout in line");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 20), "Device fault in line");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Hit any key to return to system");
}

}  // namespace
}  // namespace quillfern
