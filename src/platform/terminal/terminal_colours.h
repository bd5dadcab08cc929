// How the 16 palette colours become terminal colours. Four ways, best first: the exact values
// as direct colours (a terminal whose colour numbers are 24-bit RGB values), the terminal's
// colour slots set to the palette's exact values (where it lets a program set them; above its
// first 16 when it has room, so the user's own 16 stay as they were), its 16 standard colours,
// or 8 colours with bold for the bright half. The PC numbers its colours blue, green, cyan, red;
// curses red, green, yellow, blue, so the numbers must be swapped on the way.
#pragma once

#include <cstdint>

namespace quillfern {

enum class ColourMode {
    directColour,
    exactPalette,
    sixteenColours,
    eightColoursWithBold,
    monochrome,
};

// The curses colour number that shows palette `index` (0-15) as the foreground. In direct colour
// it is the colour's RGB value, 0xRRGGBB, which needs the extended (int) colour calls.
int cursesColourOf(int index, ColourMode mode, short exactBase);

// Whether palette `index` needs the bold attribute to look bright.
bool needsBold(int index, ColourMode mode);

// A palette intensity (0-255) in curses' 0-1000 scale, rounded up so that terminals, which
// scale back by truncating, get the same 0-255 value again.
short cursesIntensity(std::uint8_t eightBit);

}  // namespace quillfern
