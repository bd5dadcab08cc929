// The system's fonts: each one the program can read gives every code page 437 code its glyph.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// A PSF1 file of 8 x 16 glyphs, each row of glyph n holding n + row, followed by `trailing` bytes
// (a Unicode table, in real fonts).
std::string psf1Bytes(std::size_t trailing) {
    std::string bytes{'\x36', '\x04', '\x00', '\x10'};
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < Font::glyphHeight; ++row) bytes += static_cast<char>(code + row);
    }
    return bytes + std::string(trailing, '\x55');
}

std::string gzipped(const std::string& bytes) {
    z_stream stream{};
    // 16 more than the window's bits: a gzip header and trailer.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    std::vector<unsigned char> packed(deflateBound(&stream, bytes.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return {packed.begin(), packed.end()};
}

struct FontFileCase {
    const char* what;
    std::string bytes;
    bool loads;
};

// A PSF1 font compressed or plain, the glyphs read however much follows them; a file cut short
// of them, plain or compressed, is refused.
TEST(FontFile, Psf1FilesPlainAndCompressed) {
    const std::string font = psf1Bytes(2000);
    const std::string packed = gzipped(font);
    const FontFileCase cases[] = {
        {"plain", font, true},
        {"plain, glyphs only", psf1Bytes(0), true},
        {"compressed", packed, true},
        {"compressed, glyphs only", gzipped(psf1Bytes(0)), true},
        // Larger than a read of the compressed file, so that it is inflated from several.
        {"compressed, a long table after the glyphs", gzipped(psf1Bytes(100000)), true},
        {"plain, cut short", font.substr(0, 3000), false},
        {"compressed, cut short", packed.substr(0, packed.size() / 4), false},
        {"compressed header, corrupt data", packed.substr(0, 10) + std::string(500, '\xFF'), false},
        {"empty", "", false},
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quillfern-font-case.psf.gz";
    for (const FontFileCase& test : cases) {
        {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(test.bytes.data(), 1, test.bytes.size(), file);
            std::fclose(file);
        }
        std::string problem;
        const std::optional<Font> loaded = loadConsoleFont(path.string(), problem);
        ASSERT_EQ(loaded.has_value(), test.loads) << test.what << ": " << problem;
        if (loaded) {
            EXPECT_TRUE(std::equal(
                loaded->rows.begin(), loaded->rows.end(), font.begin() + 4,
                [](std::uint8_t row, char byte) { return row == static_cast<std::uint8_t>(byte); }))
                << test.what;
        } else {
            EXPECT_NE(problem.find(path.string()), std::string::npos)
                << test.what << ": " << problem;
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace quillfern
