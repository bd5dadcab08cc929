// Choosing the display without one to choose: the program is started in a session of its own
// (no controlling terminal) with no graphical display named, and must end at once with one clear
// line on standard error and exit status 2.

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/display_session.h"

namespace quillfern::testing {
namespace {

TEST(DisplayChoice, NoDisplayAtAllIsOneLineAndStatusTwo) {
    if (access(QUILLFERN_BINARY, X_OK) != 0) GTEST_SKIP() << "the program is not built";
    if (!toolAvailable("setsid")) GTEST_SKIP() << "setsid is not installed";
    struct {
        std::string option;
        std::string expectedStart;
    } cases[] = {
        {"", "quillfern: no display: "},
        {"--display=terminal", "quillfern: no terminal to draw on"},
        {"--display=window", "quillfern: no graphical display"},
    };
    for (const auto& testCase : cases) {
        ScratchDirectory directory;
        int status = 0;
        runCommand("cd " + shellQuoted(directory.path()) +
                       " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w " +
                       shellQuoted(QUILLFERN_BINARY) + " " + testCase.option +
                       " < /dev/null > stdout.txt 2> stderr.txt",
                   &status);
        const std::string error = directory.read("stderr.txt");
        EXPECT_EQ(status, 2) << testCase.option;
        EXPECT_EQ(error.rfind(testCase.expectedStart, 0), 0u) << testCase.option << ": " << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << testCase.option << ": " << error;
        EXPECT_EQ(directory.read("stdout.txt"), "") << testCase.option;
    }
}

}  // namespace
}  // namespace quillfern::testing
