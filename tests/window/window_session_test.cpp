// The window back end driven for real under Xvfb: the window at scale 1 must show, pixel for
// pixel, the picture the headless run of the same keys ends with; a shift key pressed alone, and
// a key that has no code (the Menu key), must end the title screen's wait; choice 0 and SIGTERM
// must both end the program with status 0.

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/display_session.h"

namespace quillfern::testing {
namespace {

// Row 28 carries the menu's live clock, which the headless run holds still: pictures of the menu
// are compared with those 16 pixel rows painted black.
constexpr const char* maskClockRow = "-fill black -draw 'rectangle 0,432 639,447'";

bool windowToolsAvailable() {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
        if (!toolAvailable(tool)) return false;
    }
    return access("/usr/bin/convert", X_OK) == 0 && access("/usr/bin/compare", X_OK) == 0;
}

// The shell steps that wait until the window shows `expected`: take a screenshot, compare, try
// again a little later, and leave the count of differing pixels in `name`.count.
std::string waitForPicture(const std::string& name, const std::string& expected,
                           const std::string& mask) {
    return "for attempt in $(seq 100); do\n"
           "  xwd -id $window -silent | /usr/bin/convert xwd:- " +
           mask + " " + name +
           ".png\n"
           "  if /usr/bin/compare -metric AE " +
           name + ".png " + expected + " null: 2> " + name +
           ".count; then break; fi\n"
           "  sleep 0.05\n"
           "done\n";
}

std::string startProgram() {
    return "cd \"$(dirname \"$0\")\"\n" + shellQuoted(QUILLFERN_BINARY) +
           " --display=window > stdout.txt 2> stderr.txt &\n"
           "program=$!\n"
           // A program that hangs must fail the test, not stall it.
           "(sleep 30; kill -KILL $program 2>/dev/null) &\n"
           "watchdog=$!\n"
           "window=$(timeout 20 xdotool search --sync --onlyvisible --name "
           "'^Quillfern Personal Finance$' | head -1)\n"
           "echo $window > window.txt\n";
}

// Runs `script` against an X server of its own. Xvfb picks a free display number itself
// (-displayfd), so that tests running side by side never share a screen.
void runUnderXvfb(const ScratchDirectory& directory, const std::string& script) {
    directory.write("session.sh", script + "kill $watchdog 2>/dev/null\n");
    directory.write("xvfb.sh",
                    "cd \"$(dirname \"$0\")\"\n"
                    "Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3> display.txt "
                    "2> xvfb.log &\n"
                    "server=$!\n"
                    "for attempt in $(seq 200); do [ -s display.txt ] && break; sleep 0.05; done\n"
                    "DISPLAY=:$(cat display.txt) sh session.sh\n"
                    "kill $server\n"
                    "wait $server\n");
    runCommand("sh " + shellQuoted(directory.file("xvfb.sh")) + " >/dev/null 2>&1");
}

TEST(WindowSession, ShowsTheHeadlessPicturesAndEndsOnChoiceZero) {
    if (!windowToolsAvailable())
        GTEST_SKIP() << "Xvfb, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    // The title screen: the script runs out at its key wait. The menu: a shift alone ends it.
    ScratchDirectory titleRun, menuRun;
    headlessScreens(titleRun, "", directory.file("expected-title.png"));
    headlessScreens(menuRun, "{Shift}", directory.file("headless-menu.png"));
    runCommand("/usr/bin/convert " + shellQuoted(directory.file("headless-menu.png")) + " " +
               maskClockRow + " " + shellQuoted(directory.file("expected-menu.png")));

    runUnderXvfb(directory, startProgram() + waitForPicture("title", "expected-title.png", "") +
                                "xdotool windowfocus --sync $window\n"
                                "xdotool key --window $window Shift_L\n" +
                                waitForPicture("menu", "expected-menu.png", maskClockRow) +
                                "xdotool key --window $window 0\n"
                                "wait $program\n"
                                "echo $? > status.txt\n");

    ASSERT_NE(directory.read("window.txt"), "\n") << "no window appeared";
    EXPECT_EQ(directory.read("title.count"), "0") << "pixels that differ from the headless title";
    EXPECT_EQ(directory.read("menu.count"), "0") << "pixels that differ from the headless menu";
    EXPECT_EQ(directory.read("status.txt"), "0\n");
    EXPECT_EQ(directory.read("stderr.txt"), "");
}

TEST(WindowSession, TerminationSignalEndsLikeChoiceZero) {
    if (!windowToolsAvailable())
        GTEST_SKIP() << "Xvfb, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    ScratchDirectory menuRun;
    headlessScreens(menuRun, "{Shift}", directory.file("headless-menu.png"));
    runCommand("/usr/bin/convert " + shellQuoted(directory.file("headless-menu.png")) + " " +
               maskClockRow + " " + shellQuoted(directory.file("expected-menu.png")));

    runUnderXvfb(directory, startProgram() +
                                "xdotool windowfocus --sync $window\n"
                                "xdotool key --window $window Menu\n" +
                                waitForPicture("menu", "expected-menu.png", maskClockRow) +
                                "kill -TERM $program\n"
                                "wait $program\n"
                                "echo $? > status.txt\n");

    EXPECT_EQ(directory.read("menu.count"), "0");
    EXPECT_EQ(directory.read("status.txt"), "0\n");
    EXPECT_EQ(directory.read("stderr.txt"), "");
}

// Ctrl+Pause is Ctrl+Break: recorded, and acted on by the salary question. The window is the
// program's console, whatever standard output is: "*Break*" and the key prompt appear in it, as
// on the headless screen of the same keys, and a key then ends the program.
TEST(WindowSession, CtrlPauseBreaksAtTheLineEntry) {
    if (!windowToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, xdotool, xwd or ImageMagick is not installed";
    }
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    ScratchDirectory breakRun;
    // The script runs out at the key prompt, so the picture is the screen that waits on it.
    headlessScreens(breakRun, "x1{Ctrl+Break}", directory.file("expected-break.png"));

    runUnderXvfb(directory, startProgram() +
                                "xdotool windowfocus --sync $window\n"
                                "xdotool key --window $window x\n"
                                "xdotool key --window $window 1\n"
                                "xdotool key --window $window ctrl+Pause 2>/dev/null\n" +
                                waitForPicture("break", "expected-break.png", "") +
                                // Keys typed during the prompt's short pause are typed ahead
                                // and discarded; the prompt takes the next one.
                                "sleep 0.5\n"
                                "xdotool key --window $window space\n"
                                "wait $program\n"
                                "echo $? > status.txt\n");

    EXPECT_EQ(directory.read("break.count"), "0") << "pixels that differ from the headless break";
    EXPECT_EQ(directory.read("stdout.txt"), "");
    EXPECT_EQ(directory.read("status.txt"), "0\n");
}

}  // namespace
}  // namespace quillfern::testing
