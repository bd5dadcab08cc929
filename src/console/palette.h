// The 16 colours of the 640 x 480 screen: their names, by which the screens choose them, their
// 6-bit intensities of red, green and blue, and the 8-bit equivalents for back ends that show
// true colour.
#pragma once

#include <array>
#include <cstdint>

namespace quillfern {

// A colour of the palette by name; its value is the palette index the program's colour numbers
// use.
enum class Colour : std::uint8_t {
    black,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    lightGrey,
    darkGrey,
    lightBlue,
    lightGreen,
    lightCyan,
    lightRed,
    lightMagenta,
    yellow,
    white,
};

constexpr int colourNumber(Colour colour) {
    return static_cast<int>(colour);
}

struct Rgb {
    std::uint8_t red, green, blue;
};

inline constexpr std::array<Rgb, 16> paletteSixBit{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// 0, 21, 42, 63 become 0, 85, 170, 255.
constexpr std::uint8_t eightBit(std::uint8_t sixBit) {
    return static_cast<std::uint8_t>(sixBit * 255 / 63);
}

inline constexpr Rgb paletteColour(int index) {
    const Rgb six = paletteSixBit[static_cast<std::size_t>(index)];
    return {eightBit(six.red), eightBit(six.green), eightBit(six.blue)};
}

}  // namespace quillfern
