// The window back end driven for real under Xvfb: the window at scale 1 must show, pixel for
// pixel, the picture the headless run of the same keys ends with; a shift key pressed alone, and
// a key that has no code (the Menu key), must end the title screen's wait; choice 0 and SIGTERM
// must both end the program with status 0. Resized by a window manager (openbox), or switched to
// full screen, the window must show that picture at the largest whole scale that fits, centred on
// black, and shrunk smoothly when it is smaller. Under a German layout, AltGr's characters and the
// blanks between them must show as the headless run of the same characters does.

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/display_session.h"

namespace quillfern::testing {
namespace {

// Row 28 carries the menu's live clock, which the headless run holds still: pictures of the menu
// are compared with those 16 pixel rows painted black.
constexpr const char* maskClockRow = "-fill black -draw 'rectangle 0,432 639,447'";

bool windowToolsAvailable(bool withWindowManager = false) {
    if (withWindowManager && !toolAvailable("openbox")) return false;
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "xwininfo"}) {
        if (!toolAvailable(tool)) return false;
    }
    return access("/usr/bin/convert", X_OK) == 0 && access("/usr/bin/compare", X_OK) == 0;
}

// The shell steps that wait until the window shows `expected`: take a screenshot, compare, try
// again a little later, and leave the count of differing pixels in `name`.count.
// `fuzz` lets each colour channel differ by that share, for pictures shrunk by another program.
std::string waitForPicture(const std::string& name, const std::string& expected,
                           const std::string& mask, const std::string& fuzz = "0%") {
    return "for attempt in $(seq 100); do\n"
           "  xwd -id $window -silent | /usr/bin/convert xwd:- " +
           mask + " " + name +
           ".png\n"
           "  if /usr/bin/compare -metric AE -fuzz " +
           fuzz + " " + name + ".png " + expected + " null: 2> " + name +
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

// The virtual screen the program opens its window on, and whether a window manager runs there:
// without one, X windows can be neither resized nor made full screen.
struct Screen {
    std::string size = "1024x768";
    bool windowManager = false;
    bool germanKeyboard = false;
};

// Shell steps that make `xkb`, the keyboard description of the machine with a German layout
// where the US one would be, for an X server to start with. The server's keymap cannot be
// changed once it runs here: it accepts setxkbmap's new map, and even a changed core mapping,
// and goes on with the old one.
constexpr const char* germanKeyboardDescription =
    "mkdir -p xkb/symbols\n"
    "for part in /usr/share/X11/xkb/*; do\n"
    "  [ \"${part##*/}\" = symbols ] || ln -s \"$part\" xkb/\n"
    "done\n"
    "ln -s /usr/share/X11/xkb/symbols/* xkb/symbols/\n"
    "rm xkb/symbols/us\n"
    "echo 'default xkb_symbols \"basic\" { include \"de(basic)\" };' > xkb/symbols/us\n";

// Runs `script` against an X server of its own. Xvfb picks a free display number itself
// (-displayfd), so that tests running side by side never share a screen.
void runUnderXvfb(const ScratchDirectory& directory, const std::string& script,
                  const Screen& screen = {}) {
    directory.write("session.sh", script + "kill $watchdog 2>/dev/null\n");
    const std::string windowManager = screen.windowManager
                                          ? "HOME=\"$PWD\" DISPLAY=:$(cat display.txt) openbox "
                                            "> openbox.log 2>&1 &\n"
                                            "manager=$!\n"
                                            // SDL waits for its window to be mapped, which a
                                            // window manager still starting up may never do.
                                            "for attempt in $(seq 200); do DISPLAY=:$(cat "
                                            "display.txt) xdotool get_num_desktops >/dev/null "
                                            "2>&1 && break; sleep 0.05; done\n"
                                          : "manager=\n";
    const std::string keyboard = screen.germanKeyboard ? " -xkbdir \"$PWD/xkb\"" : "";
    directory.write("xvfb.sh",
                    "cd \"$(dirname \"$0\")\"\n" +
                        std::string(screen.germanKeyboard ? germanKeyboardDescription : "") +
                        "Xvfb -displayfd 3 -nolisten tcp -screen 0 " + screen.size + "x24" +
                        keyboard +
                        " 3> display.txt 2> xvfb.log &\n"
                        "server=$!\n"
                        "for attempt in $(seq 200); do [ -s display.txt ] && break; sleep 0.05; "
                        "done\n" +
                        windowManager +
                        "DISPLAY=:$(cat display.txt) sh session.sh\n"
                        "[ -n \"$manager\" ] && kill $manager\n"
                        "kill $server\n"
                        "wait $server\n");
    runCommand("sh " + shellQuoted(directory.file("xvfb.sh")) + " >/dev/null 2>&1");
}

// The command that makes, from the headless picture `picture`, what a window of `size` shows:
// the picture at `scale` per cent placed at `offset` on black.
std::string placedPicture(const std::string& picture, const std::string& size, int scale,
                          const std::string& offset, const std::string& output) {
    return "/usr/bin/convert -size " + size + " xc:black \\( " + shellQuoted(picture) + " -scale " +
           std::to_string(scale) + "% \\) -geometry " + offset + " -composite " +
           shellQuoted(output);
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

// SIGTERM ends the program as choice 0 does, and then by the signal, which its status says.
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
    EXPECT_EQ(directory.read("status.txt"), "143\n");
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
                                // and discarded; the prompt takes the next one. A loaded
                                // machine may make the pause end late, so a key is typed
                                // again until one ends the program.
                                "for attempt in $(seq 40); do\n"
                                "  xdotool getwindowname $window >/dev/null 2>&1 || break\n"
                                "  xdotool key --window $window space 2>/dev/null\n"
                                "  sleep 0.25\n"
                                "done\n"
                                "wait $program\n"
                                "echo $? > status.txt\n");

    EXPECT_EQ(directory.read("break.count"), "0") << "pixels that differ from the headless break";
    EXPECT_EQ(directory.read("stdout.txt"), "");
    EXPECT_EQ(directory.read("status.txt"), "0\n");
    // The break is said again once the window is gone; the untouched sheet leaves no file.
    EXPECT_EQ(directory.read("stderr.txt"), "quillfern: *Break*\n");
}

// A budget typed and never saved, and the window ended by choice 0: once the window has closed,
// a message box of its own says where the budget was kept, and the program ends once it is
// dismissed. Standard error says the same.
TEST(WindowSession, TheEndOfRunNotesShowInAMessageBoxAfterTheWindowCloses) {
    if (!windowToolsAvailable())
        GTEST_SKIP() << "Xvfb, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    runUnderXvfb(
        directory,
        startProgram() +
            "xdotool windowfocus --sync $window\n"
            // The title, NEW BUDGET with a salary of 500 and no expenses, the edit
            // question answered 0, and the menu's EXIT.
            "xdotool key --window $window --delay 50 x 1 5 0 0 Return Return 0 Return "
            "0\n"
            // xdotool does not read a name of the UTF-8 type, which SDL gives the box.
            "for attempt in $(seq 200); do\n"
            "  box=$(xwininfo -root -tree | grep '\"Quillfern Personal Finance - notes\"' "
            "| awk '{print $1}' | head -1)\n"
            "  [ -n \"$box\" ] && break\n"
            "  sleep 0.1\n"
            "done\n"
            "echo $box > box.txt\n"
            "xdotool getwindowname $window >/dev/null 2>&1 || echo closed > window-state.txt\n"
            "kill -0 $program 2>/dev/null && echo waiting > program-state.txt\n"
            "sleep 0.3\n"
            "xwd -id $box -silent | /usr/bin/convert xwd:- box.png\n"
            // Return answers the box's one button.
            "for attempt in $(seq 40); do\n"
            "  kill -0 $program 2>/dev/null || break\n"
            "  xdotool windowfocus $box 2>/dev/null\n"
            "  xdotool key --window $box Return 2>/dev/null\n"
            "  sleep 0.25\n"
            "done\n"
            "wait $program\n"
            "echo $? > status.txt\n");

    EXPECT_NE(directory.read("box.txt"), "\n") << "no message box appeared";
    EXPECT_EQ(directory.read("window-state.txt"), "closed\n")
        << "the box came before the window closed";
    EXPECT_EQ(directory.read("program-state.txt"), "waiting\n")
        << "the program did not wait for it";
    EXPECT_EQ(directory.read("status.txt"), "0\n");
    EXPECT_NE(directory.read("BUDGET.SAV"), "");
    EXPECT_EQ(directory.read("stderr.txt"),
              "quillfern: the budget had unsaved changes; they are kept in " +
                  directory.file("BUDGET.SAV") +
                  " (rename it to BUDGET.DAT to open it with OPEN BUDGET)\n");
}

// On a 1920 x 1080 screen the window opens at scale 2, the largest that fits; resized, it keeps
// the largest whole scale that fits, centred, or below 640 x 480 shrinks the picture smoothly.
TEST(WindowSession, ResizedWindowShowsThePictureAtTheLargestScaleThatFits) {
    if (!windowToolsAvailable(true))
        GTEST_SKIP() << "Xvfb, openbox, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    ScratchDirectory titleRun;
    const std::string title = directory.file("title.png");
    headlessScreens(titleRun, "", title);
    struct {
        const char* name;
        const char* size;
        int scale;  // per cent
        const char* offset;
        const char* fuzz;
    } cases[] = {
        {"as-opened", "1280x960", 200, "+0+0", "0%"},
        {"a-little-larger", "700x500", 100, "+30+10", "0%"},
        {"taller-than-wide", "1000x1100", 100, "+180+310", "0%"},
        // Each window pixel the mean of four: another program's mean may round differently.
        {"half", "320x240", 50, "+0+0", "1%"},
        {"half-and-a-border", "320x260", 50, "+0+10", "1%"},
        {"twice", "1280x960", 200, "+0+0", "0%"},
    };
    std::string script = startProgram();
    bool first = true;
    for (const auto& testCase : cases) {
        const std::string expected = std::string(testCase.name) + "-expected.png";
        runCommand(placedPicture(title, testCase.size, testCase.scale, testCase.offset,
                                 directory.file(expected)));
        std::string size = testCase.size;
        size.replace(size.find('x'), 1, " ");
        if (!first) script += "xdotool windowsize --sync $window " + size + "\n";
        first = false;
        script += waitForPicture(testCase.name, expected, "", testCase.fuzz);
    }
    // Ended by SIGTERM, which the status says (128 + 15).
    runUnderXvfb(directory, script + "kill -TERM $program\nwait $program\necho $? > status.txt\n",
                 Screen{"1920x1080", true});

    ASSERT_NE(directory.read("window.txt"), "\n") << "no window appeared";
    for (const auto& testCase : cases) {
        EXPECT_EQ(directory.read(std::string(testCase.name) + ".count"), "0")
            << "pixels that differ from the headless title in a window of " << testCase.size;
    }
    EXPECT_EQ(directory.read("status.txt"), "143\n");
    EXPECT_EQ(directory.read("stderr.txt"), "");
}

// Alt+Enter fills the screen with the picture at the largest whole scale, centred on black, and
// brings the window back; it types nothing, so the answer typed before it stands.
TEST(WindowSession, AltEnterSwitchesFullScreenOnAndOff) {
    if (!windowToolsAvailable(true))
        GTEST_SKIP() << "Xvfb, openbox, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    ScratchDirectory promptRun;
    const std::string prompt = directory.file("prompt.png");
    // The salary question with 12 typed.
    headlessScreens(promptRun, "{Shift}112", prompt);
    runCommand(placedPicture(prompt, "1280x960", 200, "+0+0", directory.file("window.png")));
    runCommand(placedPicture(prompt, "1920x1080", 200, "+320+60", directory.file("full.png")));

    runUnderXvfb(directory,
                 startProgram() +
                     "xdotool windowfocus --sync $window\n"
                     "xdotool key --window $window Shift_L 1 1 2\n" +
                     waitForPicture("before", "window.png", "") +
                     "xdotool key --window $window alt+Return\n" +
                     waitForPicture("full-screen", "full.png", "") +
                     "xdotool key --window $window alt+Return\n" +
                     waitForPicture("after", "window.png", "") +
                     "kill -TERM $program\nwait $program\necho $? > status.txt\n",
                 Screen{"1920x1080", true});

    ASSERT_NE(directory.read("window.txt"), "\n") << "no window appeared";
    EXPECT_EQ(directory.read("before.count"), "0") << "pixels that differ before full screen";
    EXPECT_EQ(directory.read("full-screen.count"), "0") << "pixels that differ in full screen";
    EXPECT_EQ(directory.read("after.count"), "0") << "pixels that differ after full screen";
    EXPECT_EQ(directory.read("status.txt"), "143\n");
    EXPECT_EQ(directory.read("stderr.txt"), "");
}

// Under a German layout AltGr makes characters (AltGr+Q is @): typed among blanks at the salary
// question they show as the headless run of the same characters does. A blank typed just before
// AltGr goes down stands too when the window gains focus in between: the program is held still
// meanwhile, so that it reads the focus, and the keyboard with it, only once AltGr is down.
TEST(WindowSession, BlanksAndAltGrCharactersUnderAGermanLayout) {
    if (!windowToolsAvailable() || !toolAvailable("xkbcomp"))
        GTEST_SKIP() << "Xvfb, xkbcomp, xdotool, xwd or ImageMagick is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";

    ScratchDirectory directory;
    ScratchDirectory promptRun, typedRun;
    headlessScreens(promptRun, "{Shift}1", directory.file("expected-prompt.png"));
    headlessScreens(typedRun, "{Shift}1 @ {{[]}\\|\u00b5 @ @ @",
                    directory.file("expected-typed.png"));

    runUnderXvfb(directory,
                 startProgram() +
                     "xdotool windowfocus --sync $window\n"
                     "xdotool key --window $window Shift_L 1\n" +
                     waitForPicture("prompt", "expected-prompt.png", "") +
                     "xdotool type ' @ {[]}\\|\u00b5'\n"
                     "root=$(xdotool search --maxdepth 0 --name '' | head -1)\n"
                     "for round in 1 2 3; do\n"
                     "  kill -STOP $program\n"
                     "  xdotool windowfocus --sync $root\n"
                     "  xdotool windowfocus $window\n"
                     // 108 is the right Alt key, AltGr on this layout.
                     "  xdotool key space keydown 108\n"
                     "  kill -CONT $program\n"
                     "  sleep 0.5\n"
                     "  xdotool key q keyup 108\n"
                     "done\n" +
                     waitForPicture("typed", "expected-typed.png", "") +
                     "kill -TERM $program\nwait $program\necho $? > status.txt\n",
                 Screen{"1024x768", false, true});

    ASSERT_NE(directory.read("window.txt"), "\n") << "no window appeared";
    EXPECT_EQ(directory.read("prompt.count"), "0") << "pixels that differ at the salary question";
    EXPECT_EQ(directory.read("typed.count"), "0") << "pixels that differ from the headless typing";
    EXPECT_EQ(directory.read("status.txt"), "143\n");
    EXPECT_EQ(directory.read("stderr.txt"), "");
}

}  // namespace
}  // namespace quillfern::testing
