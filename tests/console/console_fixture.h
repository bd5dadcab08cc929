// What the console tests share: a console already in the graphics mode, and the pixels of one
// cell read back from the surface beside the pixels a glyph ought to leave there.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "support/test_console.h"

namespace quillfern::testing {

using CellPixels = std::array<std::uint8_t, Console::cellWidth * Console::cellHeight>;

inline CellPixels cellPixels(const Console& console, int row, int column) {
    CellPixels pixels{};
    for (int line = 0; line < Console::cellHeight; ++line) {
        for (int x = 0; x < Console::cellWidth; ++x) {
            const int surfaceX = (column - 1) * Console::cellWidth + x;
            const int surfaceY = (row - 1) * Console::cellHeight + line;
            pixels[static_cast<std::size_t>(line * Console::cellWidth + x)] =
                console.surface()[static_cast<std::size_t>(surfaceY * Console::width + surfaceX)];
        }
    }
    return pixels;
}

// An opaque cell: the glyph's bits in `colour`, every other pixel 0.
inline CellPixels glyphPixels(unsigned char code, int colour) {
    CellPixels pixels{};
    const std::uint8_t* glyph = testFont().glyph(code);
    for (int line = 0; line < Console::cellHeight; ++line) {
        for (int x = 0; x < Console::cellWidth; ++x) {
            const bool lit = (glyph[line] & (0x80 >> x)) != 0;
            pixels[static_cast<std::size_t>(line * Console::cellWidth + x)] =
                lit ? static_cast<std::uint8_t>(colour) : 0;
        }
    }
    return pixels;
}

inline std::uint8_t pixelAt(const Console& console, int x, int y) {
    return console.surface()[static_cast<std::size_t>(y * Console::width + x)];
}

// Each row's label written at its start, for following rows through a scroll.
inline void labelRows(Console& console, int first, int last) {
    for (int row = first; row <= last; ++row) {
        console.locate(row, 1);
        console.printText("row " + std::to_string(row), PrintEnd::stay);
    }
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { console().setScreenMode(Console::graphicsMode); }

    Console& console() { return session.console; }
    HeadlessHost& host() { return session.host; }

    TestConsole session;
};

}  // namespace quillfern::testing
