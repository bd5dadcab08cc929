// The system's fonts: each one the program can read gives every code page 437 code its glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/font_file.h"

namespace quillfern {
namespace {

// Codes 0, 32 (space) and 255 (no-break space) are blank in every face; every other code draws
// something.
bool drawsNothing(unsigned char code) {
    return code == 0 || code == ' ' || code == 255;
}

TEST(SystemFonts, EachFontHasAGlyphForEveryCode) {
    for (const char* path : {defaultFontPath, unifontHexPath}) {
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " is not installed";
            continue;
        }
        std::string problem;
        const std::optional<Font> font = loadConsoleFont(path, problem);
        ASSERT_TRUE(font) << problem;
        for (int code = 0; code < 256; ++code) {
            const std::uint8_t* glyph = font->glyph(static_cast<unsigned char>(code));
            const bool blank = std::all_of(glyph, glyph + Font::glyphHeight,
                                           [](std::uint8_t row) { return row == 0; });
            EXPECT_EQ(blank, drawsNothing(static_cast<unsigned char>(code)))
                << path << ": code " << code;
        }
    }
}

// The block characters have one shape in every face, so they show that each glyph was placed at
// its code: a face read in the wrong order, or by the wrong Unicode character, fails here.
struct BlockShape {
    unsigned char code;
    std::uint8_t top;     // rows 0-6 (faces split the halves at row 7 or 8)
    std::uint8_t bottom;  // rows 9-15
};

TEST(SystemFonts, BlockCharactersStandAtTheirCodes) {
    const BlockShape shapes[] = {
        {219, 0xFF, 0xFF},  // full block
        {220, 0x00, 0xFF},  // lower half
        {223, 0xFF, 0x00},  // upper half
        {221, 0xF0, 0xF0},  // left half
        {222, 0x0F, 0x0F},  // right half
    };
    for (const char* path : {defaultFontPath, unifontHexPath}) {
        std::string problem;
        const std::optional<Font> font = loadConsoleFont(path, problem);
        ASSERT_TRUE(font) << problem;
        for (const BlockShape& shape : shapes) {
            const std::uint8_t* glyph = font->glyph(shape.code);
            for (int row = 0; row < Font::glyphHeight; ++row) {
                if (row == 7 || row == 8) continue;
                EXPECT_EQ(glyph[row], row < 7 ? shape.top : shape.bottom)
                    << path << ": code " << int(shape.code) << ", row " << row;
            }
        }
    }
}

TEST(SystemFonts, AHexFileLackingAGlyphIsRefused) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quillfern-partial.hex";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("0041:0000000018242442427E424242420000\n", file);
        std::fclose(file);
    }
    std::string problem;
    EXPECT_FALSE(loadConsoleFont(path.string(), problem));
    EXPECT_EQ(problem, path.string() + " lacks half-width glyphs for code page 437");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace quillfern
