/*
 * Drives the real program in a tmux pane and turns what the pane shows into cells a test can
 * compare. paneScript builds the shell script around the program, the TmuxPane constructor starts
 * it on a tmux server, and parsePane rebuilds characters and palette colours from a capture. The
 * program runs at its own pace, so the helpers poll the pane instead of reading it once.
 */
#include "terminal/tmux_pane.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/palette.h"

namespace quillfern::testing {

namespace {

// curses colour numbers run red, green, yellow, blue; the palette's run blue, green, cyan, red.
constexpr int paletteOfCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A foreground of exactSlot + n is palette colour n itself.
constexpr int exactSlot = 100;

// The exact slots are tested first, as the range check after them would turn 100 and up into -1,
// and bold must not brighten them. Bold curses red is 1 + 8 = 9, which gives 8 | 4 = 12; the
// default colour stays -1 even in bold.
int paletteIndex(int cursesColour, bool bold) {
    if (cursesColour >= exactSlot) return cursesColour - exactSlot;
    if (cursesColour < 0 || cursesColour > 15) return -1;
    if (bold && cursesColour < 8) cursesColour += 8;  // eight-colour terminals brighten with bold
    return (cursesColour & 8) | paletteOfCurses[cursesColour & 7];
}

}  // namespace

// SGR sequences appear only where attributes change, and the state carries across line ends,
// so it is one running state.
PaneGrid parsePane(const std::string& captured) {
    PaneGrid grid(30, std::vector<PaneCell>(80));
    int foreground = -1;
    bool bold = false;
    std::size_t row = 0, column = 0;
    // Decoding comes first so that a column counts characters, not the several bytes of a frame
    // character.
    const std::u32string text = decodeUtf8(captured);
    for (std::size_t index = 0; index < text.size() && row < 30; ++index) {
        const char32_t character = text[index];
        if (character == U'\x1b' && index + 1 < text.size() && text[index + 1] == U'[') {
            std::size_t end = index + 2;
            while (end < text.size() && text[end] != U'm') ++end;
            // Starting with one zero makes an empty sequence, ESC [ m, a reset, and an empty field
            // between semicolons counts as 0.
            std::vector<int> numbers{0};
            for (std::size_t at = index + 2; at < end; ++at) {
                if (text[at] == U';') {
                    numbers.push_back(0);
                } else {
                    numbers.back() = numbers.back() * 10 + static_cast<int>(text[at] - U'0');
                }
            }
            for (std::size_t at = 0; at < numbers.size(); ++at) {
                const int number = numbers[at];
                if (number == 0) foreground = -1, bold = false;
                if (number == 1) bold = true;
                if (number == 22) bold = false;
                if (number >= 30 && number <= 37) foreground = number - 30;
                if (number == 39) foreground = -1;
                if (number >= 90 && number <= 97) foreground = number - 90 + 8;
                if (number == 38 && at + 4 < numbers.size() && numbers[at + 1] == 2) {
                    // A direct colour: the palette colour of exactly that value.
                    const Rgb shown{static_cast<std::uint8_t>(numbers[at + 2]),
                                    static_cast<std::uint8_t>(numbers[at + 3]),
                                    static_cast<std::uint8_t>(numbers[at + 4])};
                    for (int index = 0; index < 16; ++index) {
                        const Rgb colour = paletteColour(index);
                        if (colour.red == shown.red && colour.green == shown.green &&
                            colour.blue == shown.blue) {
                            foreground = exactSlot + index;
                        }
                    }
                    // Skips 2 and the three components, so that a component of 1 or 31 is not read
                    // as bold or red.
                    at += 4;
                    continue;
                }
                if ((number == 38 || number == 48) && at + 2 < numbers.size() &&
                    numbers[at + 1] == 5) {
                    // Slots 16-31 are where a terminal that can set its colours gets the
                    // exact palette.
                    const int slot = numbers[at + 2];
                    // Slot 20 becomes exactSlot + 4, palette colour 4, while slot 9 stays a curses
                    // number for paletteIndex to convert.
                    if (number == 38)
                        foreground = slot >= 16 && slot < 32 ? exactSlot + slot - 16 : slot;
                    // A background is skipped as well, though not recorded; otherwise the 1 in
                    // 48;5;1 would turn bold on.
                    at += 2;
                }
            }
            index = end;
            continue;
        }
        if (character == U'\n') {
            ++row;
            column = 0;
            continue;
        }
        // Characters past column 80 are dropped, and cells a short line does not reach stay blank
        // in the default colour.
        if (column < 80) grid[row][column++] = {character, paletteIndex(foreground, bold)};
    }
    return grid;
}

bool isBoxDrawing(char32_t character) {
    return character >= U'\u2500' && character <= U'\u257F';
}

std::string utf8Of(char32_t character) {
    std::string out;
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        // Three bytes cover U+0800 to U+FFFF: U+2551 gives E2 95 91.
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
    return out;
}

std::string paneScript(const ScratchDirectory& directory, const std::string& programLine) {
    // The status must be echoed straight after the program line, because the next stty would
    // replace $?. The closing line is printed last, so once it shows in the pane the files are
    // complete.
    return "cd " + shellQuoted(directory.path()) + "\nstty -g > stty.before\n" + programLine +
           "\n"
           "echo $? > status.txt\n"
           "stty -g > stty.after\n"
           "echo back at the shell\n"
           "exec sleep 600\n";
}

TmuxPane::TmuxPane(const ScratchDirectory& directory, const std::string& command, int columns,
                   int rows)
    : server_("quillfern-test-" + std::to_string(getpid())) {
    // The script has to exist before the session starts it. The process id in the server's name
    // keeps test programs running side by side apart, but two panes alive in one process would
    // share a server, and the first destructor would end both.
    directory.write("pane.sh", command);
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -s main " + shellQuoted("sh " + directory.file("pane.sh")));
}

std::string TmuxPane::format(const std::string& variable) const {
    std::string value = tmux("display-message -p -t main " + shellQuoted(variable));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::string TmuxPane::settles(
    const std::function<std::string(const PaneGrid&)>& differencesOf) const {
    // Kept outside the loop so that the last differences are returned after 200 tries, about 10
    // seconds of waiting.
    std::string remaining;
    for (int attempt = 0; attempt < 200; ++attempt) {
        remaining = differencesOf(capture());
        if (remaining.empty()) return remaining;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return remaining;
}

bool TmuxPane::showsText(const std::string& wanted, int attempts) const {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (text().find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

const char* missingForAPane() {
    if (!toolAvailable("tmux")) return "tmux is not installed";
    if (access(QUILLFERN_BINARY, X_OK) != 0) return "the program is not built";
    return nullptr;
}

void passTheTitleScreen(const TmuxPane& pane) {
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(pane.showsText("Press any key"));
    pane.sendLiteral("x");
    ASSERT_TRUE(pane.showsText("ENTER CHOICE"));
}

void pressUntilBackAtTheShell(const TmuxPane& pane) {
    bool ended = false;
    for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
        pane.sendLiteral("x");
        // Ten looks 50 ms apart give each key about half a second to take effect.
        ended = pane.showsText("back at the shell", 10);
    }
    ASSERT_TRUE(ended) << pane.text();
}

void expectACleanEnd(const ScratchDirectory& directory, const std::string& status) {
    // Call this once the closing line shows in the pane. The status includes the line end from
    // echo, so a run ended by signal 15 is "143\n".
    EXPECT_EQ(directory.read("status.txt"), status);
    EXPECT_EQ(directory.read("stty.after"), directory.read("stty.before"));
}

}  // namespace quillfern::testing
