// The frames the headless host keeps for the dumps: after every frame of a session its copy of
// the characters and colours, and of the pixels when it keeps them, is the frame it was shown.
#include <gtest/gtest.h>

#include "platform/headless/screen_dump.h"
#include "support/session.h"

namespace quillfern::testing {
namespace {

TEST(HeadlessFrames, EachFrameKeptIsTheFrameShown) {
    for (const bool keepsSurface : {true, false}) {
        for (const char* keys : everydaySessions) {
            SCOPED_TRACE(keys);
            int frames = 0;
            SessionOptions options;
            options.keys = keys;
            options.printer = "/dev/null";
            options.keepsSurface = keepsSurface;
            options.onPresent = [&](const Console& console, const HeadlessHost& host) {
                ++frames;
                if (host.restored()) return;
                EXPECT_EQ(host.lastCells().cells, console.grid()) << "frame " << frames;
                if (keepsSurface) {
                    EXPECT_EQ(host.lastSurface(), console.surface()) << "frame " << frames;
                } else {
                    EXPECT_EQ(host.lastSurface(), Console::Surface{}) << "frame " << frames;
                }
            };
            EXPECT_EQ(runSession(options).status, 0);
            EXPECT_GT(frames, 5);
        }
    }
}

// A run that dumps only text has the console paint its lines only when something is drawn over
// them: every screen and colour dump is the same as a run whose pixels are shown.
TEST(HeadlessFrames, ARunShowingNoPixelsDumpsTheSameScreens) {
    // The menu in its frame, a worksheet, and the help's pages.
    const char* sessions[] = {
        " {snap}1{snap}1500{Enter}RENT{Enter}1{Enter}400{Enter}0{Enter}{Enter}{snap}0{Enter}{snap}"
        "0",
        " 9{snap}{Enter}{snap}{Enter}{snap}{Esc}{snap}0",
    };
    for (const char* keys : sessions) {
        SCOPED_TRACE(keys);
        SessionOptions options;
        options.keys = keys;
        options.printer = "/dev/null";
        const SessionResult shown = runSession(options);
        options.showsPixels = false;
        const SessionResult unshown = runSession(options);
        EXPECT_EQ(unshown.status, shown.status);
        EXPECT_EQ(unshown.screens, shown.screens);
        EXPECT_EQ(unshown.colours, shown.colours);
    }
}

}  // namespace
}  // namespace quillfern::testing
