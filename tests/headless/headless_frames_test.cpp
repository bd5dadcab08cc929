// The frames the headless host keeps for the dumps: after every frame of a session its copy of
// the characters and colours, and of the pixels when it keeps them, is the frame it was shown.
#include <gtest/gtest.h>

#include "platform/headless/screen_dump.h"
#include "support/session.h"

namespace quillfern::testing {
namespace {

TEST(HeadlessFrames, EachFrameKeptIsTheFrameShown) {
    const char* sessions[] = {
        "1500{Enter}RENT{Enter}1{Enter}400{Enter}0{Enter}"
        "FOOD{Home}{Del}G{End}{Backspace}D{Left}{Ins}X{Enter}2{Enter}75.5{Enter}0{Enter}"
        "{Enter}1{Enter}RENT{Enter}2{Enter}5{Enter}0{Enter}{Enter}0{Enter}0",
        (" 1100{Enter}A{Enter}1{Enter}5{Enter}0{Enter}{Enter}0{Enter}"
         "4{Enter}{Enter}3{Enter}2{Enter}0"),
        " 2{Enter}x5{Enter}0",
    };
    for (const bool keepsSurface : {true, false}) {
        for (const char* keys : sessions) {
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

}  // namespace
}  // namespace quillfern::testing
