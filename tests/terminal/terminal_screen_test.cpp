#include "platform/terminal/terminal_screen.h"

#include <gtest/gtest.h>

namespace quillfern {
namespace {

TerminalScreen screenFor(const char* type) {
    std::optional<TerminalCapabilities> capabilities = loadTerminalCapabilities(type);
    if (!capabilities) throw std::runtime_error(std::string("no terminfo entry for ") + type);
    return TerminalScreen(std::move(*capabilities), TerminalGlyphs::utf8());
}

// A blank view in the prompt colour, light grey, with the cursor at row 5, column 10.
TerminalView promptView() {
    TerminalView view;
    for (TerminalCell& cell : view.cells) cell = {U' ', 7};
    view.cursor = CellPosition{5, 10};
    return view;
}

// What the screen sends to take the terminal from `before` to `after`, once `before` is shown.
std::string updateBytes(TerminalScreen& screen, const TerminalView& before,
                        const TerminalView& after) {
    std::string ignored;
    screen.enter();
    screen.update(before, 30, 80, ignored);
    std::string out;
    screen.update(after, 30, 80, out);
    return out;
}

struct UpdateCase {
    const char* what;
    const char* type;
    void (*change)(TerminalView&);
    std::string expected;
};

TEST(TerminalScreen, SendsOnlyWhatAChangedCellNeeds) {
    const UpdateCase cases[] = {
        {"nothing changed", "tmux-256color", [](TerminalView&) {}, ""},
        // The cursor stood on the cell and advances with the character onto the next one.
        {"typed character in the prompt's colour", "tmux-256color",
         [](TerminalView& view) {
             view.at(5, 10) = {U'7', 7};
             view.cursor = CellPosition{5, 11};
         },
         "7"},
        {"typed character, xterm", "xterm-256color",
         [](TerminalView& view) {
             view.at(5, 10) = {U'7', 7};
             view.cursor = CellPosition{5, 11};
         },
         "7"},
        {"character elsewhere, then back to the cursor", "tmux-256color",
         [](TerminalView& view) {
             view.at(2, 3) = {U'x', 7};
         },
         "\x1b[2;3Hx\x1b[5;10H"},
        {"two characters side by side move once", "tmux-256color",
         [](TerminalView& view) {
             view.at(2, 3) = {U'a', 7};
             view.at(2, 4) = {U'b', 7};
         },
         "\x1b[2;3Hab\x1b[5;10H"},
        {"another colour", "tmux-256color",
         [](TerminalView& view) {
             view.at(5, 10) = {U'!', 12};
             view.cursor = CellPosition{5, 11};
         },
         "\x1b[91m!"},
        {"UTF-8 line character", "tmux-256color",
         [](TerminalView& view) {
             view.at(5, 10) = {U'\u2550', 7};
             view.cursor = CellPosition{5, 11};
         },
         "\xE2\x95\x90"},
        {"cursor hidden", "tmux-256color", [](TerminalView& view) { view.cursor.reset(); },
         "\x1b[?25l"},
        {"insert mode's underline", "tmux-256color",
         [](TerminalView& view) { view.cursorShape = MarkShape::lowerHalf; }, "\x1b[4 q"},
        // Eight colours show bright ones in bold; bold has no off switch of its own.
        {"bright in bold on eight colours", "screen",
         [](TerminalView& view) {
             view.at(5, 10) = {U'!', 12};
             view.cursor = CellPosition{5, 11};
         },
         "\x1b[1m\x1b[31m!"},
    };
    for (const UpdateCase& entry : cases) {
        TerminalScreen screen = screenFor(entry.type);
        TerminalView after = promptView();
        entry.change(after);
        EXPECT_EQ(updateBytes(screen, promptView(), after), entry.expected) << entry.what;
    }
}

TEST(TerminalScreen, BoldGoesOffByResettingAndSettingTheColoursAgain) {
    TerminalScreen screen = screenFor("screen");
    TerminalView bright = promptView();
    bright.at(5, 10) = {U'!', 12};
    bright.cursor = CellPosition{5, 11};
    TerminalView plain = bright;
    plain.at(5, 11) = {U'?', 7};
    plain.cursor = CellPosition{5, 12};
    std::string out;
    screen.enter();
    screen.update(promptView(), 30, 80, out);
    out.clear();
    screen.update(bright, 30, 80, out);
    ASSERT_EQ(out, "\x1b[1m\x1b[31m!");
    out.clear();
    screen.update(plain, 30, 80, out);
    EXPECT_EQ(out, "\x1b[m\x0f\x1b[40m\x1b[37m?");
}

// The first update clears the terminal and draws every cell; the cursor shape is that of the
// line editor's mode, put back to the terminal's own on the way out.
TEST(TerminalScreen, FirstUpdateDrawsEverythingAndLeaveRestores) {
    TerminalScreen screen = screenFor("tmux-256color");
    EXPECT_EQ(screen.enter(), "\x1b[?1049h\x1b(B\x1b)0\x1b[?25l");
    std::string out;
    screen.update(promptView(), 30, 80, out);
    EXPECT_EQ(out.rfind("\x1b[H\x1b[J\x1b[m\x0f\x1b[40m\x1b[37m     ", 0), 0u);
    // Every cell, the bottom right one too, and the space of the cursor style's sequence.
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 30 + 1);
    EXPECT_NE(out.find("\x1b[5;10H\x1b[2 q\x1b[34h\x1b[?25h"), std::string::npos);
    EXPECT_EQ(screen.leave(),
              "\x1b[m\x0f\x1b[39;49m\x1b[2 q\x1b[34h\x1b[?25h\x1b[30;1H\x1b[?1049l");
}

// A terminal without cursor styles but with a very visible cursor shows overwrite that way.
TEST(TerminalScreen, VeryVisibleCursorForOverwriteWhereNoStyles) {
    TerminalScreen screen = screenFor("linux");
    ASSERT_EQ(screen.cursorShapes(), CursorShapes::visibility);
    TerminalView insert = promptView();
    insert.cursorShape = MarkShape::lowerHalf;
    EXPECT_EQ(updateBytes(screen, promptView(), insert), "\x1b[?25h\x1b[?0c");
}

TEST(TerminalScreen, ChoosesTheColoursTheTerminalHas) {
    EXPECT_EQ(screenFor("tmux-256color").colourMode(), ColourMode::sixteenColours);
    EXPECT_EQ(screenFor("xterm-256color").colourMode(), ColourMode::exactPalette);
    EXPECT_EQ(screenFor("xterm-direct").colourMode(), ColourMode::directColour);
    EXPECT_EQ(screenFor("screen").colourMode(), ColourMode::eightColoursWithBold);
    EXPECT_EQ(screenFor("vt100").colourMode(), ColourMode::monochrome);
}

}  // namespace
}  // namespace quillfern
