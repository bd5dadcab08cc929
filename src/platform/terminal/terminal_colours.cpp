/*
 * Turns a PC colour index into a terminal colour number, with needsBold reporting the brightness
 * that the eight-colour and monochrome numbers leave out.
 */
#include "platform/terminal/terminal_colours.h"

#include "console/palette.h"

namespace quillfern {

namespace {

// curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
constexpr short cursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int cursesColourOf(int index, ColourMode mode, short exactBase) {
    const int colour = index & 15;
    switch (mode) {
        case ColourMode::directColour: {
            const Rgb rgb = paletteColour(colour);
            return (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
        }
        case ColourMode::exactPalette:
            return exactBase + colour;
        case ColourMode::sixteenColours:
            // PC and curses order swap the red and blue bits; bit 3 passes through, so 12 becomes
            // 8 + 1 = 9.
            return (colour & 8) + cursesOfPc[colour & 7];
        case ColourMode::eightColoursWithBold:
        case ColourMode::monochrome:
            return cursesOfPc[colour & 7];
    }
    return 0;
}

bool needsBold(int index, ColourMode mode) {
    return (index & 8) != 0 &&
           (mode == ColourMode::eightColoursWithBold || mode == ColourMode::monochrome);
}

short cursesIntensity(std::uint8_t eightBit) {
    // Adding 254 rounds up: 1 gives 1254 / 255 = 4, while 0 stays 0 and 255 gives exactly 1000.
    return static_cast<short>((eightBit * 1000 + 254) / 255);
}

}  // namespace quillfern
