/*
 * Builds character screens and a pixel surface by hand and checks what the dump functions make of
 * them: UTF-8 text, a colour map of one character per cell, and a PNG. The text tests start from a
 * blank screen and overwrite single cells. The PNG tests read the written file back through
 * libpng, or expect a reason when it can't be written.
 */
#include "platform/headless/screen_dump.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace quillfern {
namespace {

ScreenCells blankScreen() {
    ScreenCells screen;
    for (Cell& cell : screen.cells) cell = Cell{' ', 7};
    return screen;
}

// Rows and columns count from 1, so the last cell is row 30, column 80.
void put(ScreenCells& screen, int row, int column, unsigned char character, std::uint8_t colour) {
    screen.cells[Console::cellIndex(row, column)] = {character, colour};
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int index = 0; index < count; ++index) text += line + "\n";
    return text;
}

// A blank row loses its spaces but keeps its line feed, while its colour row keeps all 80 places.
TEST(ScreenText, BlankScreenIsThirtyEmptyLines) {
    EXPECT_EQ(screenText(blankScreen()), lines(30, ""));
    EXPECT_EQ(colourText(blankScreen()), lines(30, std::string(80, '.')));
}

TEST(ScreenText, GlyphsBecomeUtf8AndTrailingBlanksGo) {
    ScreenCells screen = blankScreen();
    put(screen, 1, 1, 0xC9, 2);  // ╔
    put(screen, 1, 2, 'A', 15);
    put(screen, 1, 4, 0, 3);      // code 0 is a blank, inside the row and at its end
    put(screen, 1, 5, 0x01, 12);  // ☺, the glyph of code 1
    put(screen, 1, 6, 0, 3);
    put(screen, 30, 80, 0xB1, 10);  // ▒ in the last cell
    const std::string text = screenText(screen);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "\xE2\x95\x94"
              "A  \xE2\x98\xBA");
    // Starting the search at size - 2 steps over the final line feed, so it finds the one that
    // ends row 29.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              std::string(79, ' ') + "\xE2\x96\x92\n");

    const std::string colours = colourText(screen);
    // Columns 4 and 6 hold code 0 in colour 3, yet give dots: a blank cell's colour isn't shown.
    EXPECT_EQ(colours.substr(0, 8), "2F..C...");
    EXPECT_EQ(colours.substr(colours.size() - 3), ".A\n");
}

TEST(ScreenPng, WritesThePaletteImage) {
    auto surface = std::make_unique<Console::Surface>();
    (*surface)[0] = 15;
    (*surface)[static_cast<std::size_t>(479 * 640 + 639)] = 4;
    const auto path = std::filesystem::temp_directory_path() / "quillfern-screen-dump-test.png";
    std::string problem;
    ASSERT_TRUE(writePng(*surface, path.string(), problem)) << problem;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: 640 * 480 * 3 = 921600
    // bytes.
    image.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    std::filesystem::remove(path);

    // Where char is signed, a byte of 255 would print as -1 without the cast.
    const auto rgb = [&](std::size_t pixel) {
        return std::to_string(static_cast<unsigned char>(pixels[pixel * 3])) + "," +
               std::to_string(static_cast<unsigned char>(pixels[pixel * 3 + 1])) + "," +
               std::to_string(static_cast<unsigned char>(pixels[pixel * 3 + 2]));
    };
    EXPECT_EQ(rgb(0), "255,255,255");  // white
    EXPECT_EQ(rgb(1), "0,0,0");
    // 42 * 255 / 63 = 170.
    EXPECT_EQ(rgb(479 * 640 + 639), "170,0,0");  // red, 42 of 63
}

TEST(ScreenPng, UnwritablePathIsReported) {
    auto surface = std::make_unique<Console::Surface>();
    std::string problem;
    EXPECT_FALSE(writePng(*surface, "/nonexistent-directory/screen.png", problem));
    EXPECT_EQ(problem, "/nonexistent-directory/screen.png: No such file or directory");
}

}  // namespace
}  // namespace quillfern
