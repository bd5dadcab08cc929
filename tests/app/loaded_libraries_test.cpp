// The shared libraries a run loads: only those its display and its dumps need. ncurses'
// terminfo, libpng, SDL2, cairo and zlib (for the console font) are each opened by the program
// when first wanted, so a headless run loads none of them and each display or dump loads its own
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/session.h"

namespace quillfern {
namespace {

// The libraries only a display, a dump, the console font or the PDF printer needs, by their
// loader names.
const std::vector<std::string> displayLibraries = {
    "libncursesw", "libncurses", "libtinfo", "libpng16", "libSDL2-2.0", "libcairo", "libz"};

enum class Needs { nothing, terminal, window };

struct LoadedCase {
    const char* what;
    Needs needs;  // a display the build may leave out
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::vector<std::string> loaded;  // of displayLibraries; every other one must stay unloaded
};

bool built(Needs needs) {
    switch (needs) {
        case Needs::nothing:
            return true;
        case Needs::terminal:
            return QUILLFERN_TESTS_TERMINAL;
        case Needs::window:
            return QUILLFERN_TESTS_WINDOW;
    }
    return false;
}

TEST(LoadedLibraries, EachRunLoadsOnlyWhatItsDisplayAndDumpsNeed) {
    const LoadedCase cases[] = {
        // Headless: the title, the menu and the exit, with and without the text dumps.
        {"headless", Needs::nothing, {}, {"--display=headless", "--keys=-"}, {}},
        {"headless with text dumps",
         Needs::nothing,
         {},
         {"--display=headless", "--keys=-", "--screen=screen.txt", "--colors=colours.txt"},
         {}},
        // The PNG dump loads libpng, and zlib for the font its picture is drawn with.
        {"headless with --png",
         Needs::nothing,
         {},
         {"--display=headless", "--keys=-", "--png=screen.png"},
         {"libpng16", "libz"}},
        // The terminal reads its type's terminfo before it looks for a terminal; an unknown
        // type ends the run there, with terminfo and the font's zlib loaded and nothing else.
        {"terminal",
         Needs::terminal,
         {"TERM=quillfern-no-such-terminal"},
         {"--display=terminal"},
         {"libtinfo", "libz"}},
        // With no X display to reach, the window loads SDL2 and ends when SDL finds none.
        {"window",
         Needs::window,
         {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"},
         {"--display=window"},
         {"libSDL2-2.0", "libz"}},
    };
    for (const LoadedCase& testCase : cases) {
        if (!built(testCase.needs)) continue;
        const std::filesystem::path directory = testing::makeTemporaryDirectory();
        const std::set<std::string> loaded =
            testing::librariesLoadedBy(testCase.environment, testCase.arguments, directory);
        std::filesystem::remove_all(directory);
        // The loader's report was read: the C library is in every run.
        ASSERT_TRUE(loaded.count("libc")) << testCase.what;
        for (const std::string& library : displayLibraries) {
            const bool wanted = std::find(testCase.loaded.begin(), testCase.loaded.end(),
                                          library) != testCase.loaded.end();
            EXPECT_EQ(loaded.count(library) == 1, wanted) << testCase.what << ": " << library;
        }
    }
}

}  // namespace
}  // namespace quillfern
