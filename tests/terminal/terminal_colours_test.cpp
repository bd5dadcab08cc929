#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include "console/palette.h"

namespace quillfern {
namespace {

TEST(TerminalColours, PaletteNumbersSwapRedAndBlueForCurses) {
    struct {
        int index;
        short sixteen, eight;
        bool boldInEight;
    } cases[] = {
        {0, 0, 0, false},                    // black
        {1, 4, 4, false},                    // PC blue is curses 4
        {2, 2, 2, false},                    // green stays
        {3, 6, 6, false},                    // cyan is curses 6
        {4, 1, 1, false},                    // PC red is curses 1
        {6, 3, 3, false},                    // brown is curses yellow
        {7, 7, 7, false},  {8, 8, 0, true},  // dark grey: bright black, or bold black
        {9, 12, 4, true},                    // light blue: 8 + 4
        {12, 9, 1, true},                    // light red: 8 + 1
        {14, 11, 3, true},                   // yellow: 8 + 3
        {15, 15, 7, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(cursesColourOf(testCase.index, ColourMode::sixteenColours, 0), testCase.sixteen)
            << testCase.index;
        EXPECT_EQ(cursesColourOf(testCase.index, ColourMode::eightColoursWithBold, 0),
                  testCase.eight)
            << testCase.index;
        EXPECT_EQ(needsBold(testCase.index, ColourMode::eightColoursWithBold), testCase.boldInEight)
            << testCase.index;
        EXPECT_FALSE(needsBold(testCase.index, ColourMode::sixteenColours));
    }
}

TEST(TerminalColours, ExactPaletteUsesItsOwnSlots) {
    EXPECT_EQ(cursesColourOf(0, ColourMode::exactPalette, 16), 16);
    EXPECT_EQ(cursesColourOf(9, ColourMode::exactPalette, 16), 25);
    EXPECT_EQ(cursesColourOf(9, ColourMode::exactPalette, 0), 9);
    EXPECT_FALSE(needsBold(15, ColourMode::exactPalette));
}

// A direct-colour terminal's colour numbers are the RGB values themselves.
TEST(TerminalColours, DirectColourIsTheRgbValue) {
    EXPECT_EQ(cursesColourOf(0, ColourMode::directColour, 0), 0x000000);
    EXPECT_EQ(cursesColourOf(1, ColourMode::directColour, 0), 0x0000AA);
    EXPECT_EQ(cursesColourOf(6, ColourMode::directColour, 0), 0xAA5500);  // brown
    EXPECT_EQ(cursesColourOf(12, ColourMode::directColour, 0), 0xFF5555);
    EXPECT_FALSE(needsBold(15, ColourMode::directColour));
}

// Terminals turn curses' 0-1000 back into 0-255 as value * 255 / 1000, truncated.
TEST(TerminalColours, IntensitiesComeBackExactly) {
    struct {
        std::uint8_t eightBit;
        short expected;
    } cases[] = {
        {0, 0},
        {85, 334},   // 333.3 rounded up: 334 * 255 / 1000 = 85.17
        {170, 667},  // 666.7 rounded up: 667 * 255 / 1000 = 170.09; 666 would give 169
        {255, 1000},
    };
    for (const auto& testCase : cases) {
        const short intensity = cursesIntensity(testCase.eightBit);
        EXPECT_EQ(intensity, testCase.expected);
        EXPECT_EQ(intensity * 255 / 1000, testCase.eightBit);
    }
    for (int index = 0; index < 16; ++index) {
        const Rgb colour = paletteColour(index);
        EXPECT_EQ(cursesIntensity(colour.red) * 255 / 1000, colour.red) << index;
    }
}

}  // namespace
}  // namespace quillfern
