// The 8 x 16 code page 437 font the screen is drawn with: 256 glyphs of 16 pixel rows, one byte a
// row, the high bit leftmost. The glyphs are loaded at run time from the system's console font
// (see platform/os/font_file.h); the program carries none of its own.
#pragma once

#include <array>
#include <cstdint>

namespace quillfern {

struct Font {
    static constexpr int glyphHeight = 16;
    std::array<std::uint8_t, 256 * glyphHeight> rows{};

    const std::uint8_t* glyph(unsigned char code) const { return &rows[code * glyphHeight]; }
};

}  // namespace quillfern
