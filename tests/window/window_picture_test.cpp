/*
 * Checks how the console's picture, a grid of colour numbers, is laid out in a window of some size
 * and painted into its pixels. The layout comes first and gives the picture's area and a whole
 * scale, or scale 0 when the picture has to shrink. The painter then turns colour numbers into
 * packed pixels by that layout, for the whole window or for one changed rectangle. Tests fill the
 * target with a marker colour beforehand, so untouched pixels can be told from painted ones.
 */
#include "platform/window/window_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillfern {
namespace {

// Packed with blue in the low byte, which is what a default ChannelShifts gives.
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xffffff;
constexpr std::uint32_t blue = 0x0000aa;  // colour 1
constexpr std::uint32_t unpainted = 0x123456;

// A window's pixels, filled with a colour the painter never makes, to see what it touched.
struct Window {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Window(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), unpainted) {}
    // Hands out a pointer into this window's own vector, so the target is valid only while the
    // window exists. The second value is the pitch, the distance between rows counted in pixels,
    // here equal to the width.
    PixelTarget target() { return {pixels.data(), width, width, height}; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The braces zero the surface, so every pixel starts as colour 0, which paints as black.
Console::Surface blank() {
    Console::Surface surface{};
    return surface;
}

void set(Console::Surface& surface, int x, int y, std::uint8_t colour) {
    // Rows are stored one after another, and the value is a colour number, not a packed pixel: 15
    // paints white.
    surface[static_cast<std::size_t>(y * Console::width + x)] = colour;
}

// The scale is the smaller of width / 640 and height / 480, rounded down, and the spare space is
// halved, also rounding down: at 1279 wide, (1279 - 640) / 2 gives 319. Below scale 1 the picture
// keeps its 4:3 shape: a height of 300 allows a width of 400, leaving (1000 - 400) / 2 = 300 on
// the left. A 1 x 1 window still gets one pixel, and a width of 0 gives an empty area.
TEST(WindowPicture, LargestWholeScaleCentredElseShrunkToFit) {
    struct {
        int width, height;
        PixelRect area;
        int scale;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}, 1},
        {1280, 960, {0, 0, 1280, 960}, 2},
        {1279, 960, {319, 240, 640, 480}, 1},  // one pixel short of twice: once, centred
        {1024, 768, {192, 144, 640, 480}, 1},
        {1920, 1080, {320, 60, 1280, 960}, 2},  // full HD: limited by its height
        {2000, 1440, {40, 0, 1920, 1440}, 3},
        {320, 240, {0, 0, 320, 240}, 0},
        {639, 480, {0, 0, 639, 479}, 0},     // 639 x 3 / 4 = 479.25
        {320, 400, {0, 80, 320, 240}, 0},    // limited by its width
        {1000, 300, {300, 0, 400, 300}, 0},  // limited by its height
        {1, 1, {0, 0, 1, 1}, 0},
        {0, 480, {}, 0},
    };
    for (const auto& testCase : cases) {
        const PictureLayout layout = layoutPicture(testCase.width, testCase.height);
        const PixelRect& area = layout.area;
        EXPECT_EQ((std::vector<int>{area.x, area.y, area.width, area.height, layout.scale}),
                  (std::vector<int>{testCase.area.x, testCase.area.y, testCase.area.width,
                                    testCase.area.height, testCase.scale}))
            << testCase.width << " x " << testCase.height;
    }
}

TEST(WindowPicture, WholeScaleMakesSquareBlocksOnBlack) {
    Console::Surface surface = blank();
    set(surface, 0, 0, 15);
    set(surface, 639, 479, 1);
    Window window(1300, 1000);  // scale 2 at 10, 20
    PicturePainter painter(ChannelShifts{});
    painter.paintAll(surface, layoutPicture(window.width, window.height), Shading::normal,
                     window.target());
    EXPECT_EQ(window.at(0, 0), black) << "the border";
    EXPECT_EQ(window.at(1299, 999), black) << "the border";
    EXPECT_EQ(window.at(9, 20), black);
    for (const auto& [x, y] : {std::pair{10, 20}, {11, 20}, {10, 21}, {11, 21}})
        EXPECT_EQ(window.at(x, y), white) << x << ", " << y;
    EXPECT_EQ(window.at(12, 20), black);
    EXPECT_EQ(window.at(10, 22), black);
    // Surface pixel 639, 479 covers offsets 1278 to 1279 across and 958 to 959 down. Offset 1277
    // belongs to column 638, which is still black.
    EXPECT_EQ(window.at(10 + 1279, 20 + 959), blue);
    EXPECT_EQ(window.at(10 + 1278, 20 + 958), blue);
    EXPECT_EQ(window.at(10 + 1277, 20 + 959), black);
}

TEST(WindowPicture, PaintingAllLeavesNoPixelOfTheWindowAsItWas) {
    struct {
        int width, height, pitch;
    } cases[] = {
        {640, 480, 640},   {640, 480, 700}, {1280, 960, 1280}, {1300, 1000, 1300},
        {1279, 960, 1279}, {320, 400, 320}, {1000, 300, 1000}, {320, 240, 320},
        {1, 1, 1},         {700, 500, 700},
    };
    Console::Surface surface{};
    // With a single colour everywhere, the mean taken when shrinking is that same colour, so one
    // check serves every scale.
    surface.fill(1);
    // One painter serves all the sizes in turn, so anything it kept from an earlier layout would
    // show up as wrong pixels.
    PicturePainter painter(ChannelShifts{});
    for (const auto& testCase : cases) {
        std::vector<std::uint32_t> pixels(
            static_cast<std::size_t>(testCase.pitch * testCase.height), unpainted);
        const PictureLayout layout = layoutPicture(testCase.width, testCase.height);
        painter.paintAll(surface, layout, Shading::normal,
                         {pixels.data(), testCase.pitch, testCase.width, testCase.height});
        const PixelRect& area = layout.area;
        // Mismatches are counted so that a bad size gives one failure instead of one for each
        // pixel.
        int wrong = 0;
        for (int y = 0; y < testCase.height; ++y) {
            for (int x = 0; x < testCase.width; ++x) {
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                                    y < area.y + area.height;
                if (pixels[static_cast<std::size_t>(y * testCase.pitch + x)] !=
                    (inside ? blue : black))
                    ++wrong;
            }
        }
        // What lies beyond each row's width is not the window's.
        int beyond = 0;
        for (int y = 0; y < testCase.height; ++y) {
            for (int x = testCase.width; x < testCase.pitch; ++x) {
                if (pixels[static_cast<std::size_t>(y * testCase.pitch + x)] != unpainted) ++beyond;
            }
        }
        EXPECT_EQ((std::vector<int>{wrong, beyond}), (std::vector<int>{0, 0}))
            << testCase.width << " x " << testCase.height << ", pitch " << testCase.pitch;
    }
}

TEST(WindowPicture, OnlyTheChangedRectangleIsPainted) {
    Console::Surface surface = blank();
    set(surface, 100, 50, 15);
    Window window(1280, 960);
    PicturePainter painter(ChannelShifts{});
    // The rectangle goes in as surface pixels and comes back as the window pixels painted. At
    // scale 2 with no border, 96, 48, 8 x 16 becomes 192, 96, 16 x 32.
    const PixelRect changed = painter.paint(surface, {96, 48, 8, 16}, layoutPicture(1280, 960),
                                            Shading::normal, window.target());
    EXPECT_EQ((std::vector<int>{changed.x, changed.y, changed.width, changed.height}),
              (std::vector<int>{192, 96, 16, 32}));
    EXPECT_EQ(window.at(200, 100), white);
    EXPECT_EQ(window.at(192, 96), black);
    // The nearest pixels outside the left, right and bottom edges: the area ends before 192 + 16 =
    // 208 and before 96 + 32 = 128.
    EXPECT_EQ(window.at(191, 96), unpainted);
    EXPECT_EQ(window.at(208, 96), unpainted);
    EXPECT_EQ(window.at(192, 128), unpainted);
}

TEST(WindowPicture, ShrunkPixelsAreTheMeanOfWhatTheyCover) {
    Console::Surface surface = blank();
    // One white pixel of each 2 x 2 block in the top left, a whole white block beside it.
    set(surface, 0, 0, 15);
    for (const auto& [x, y] : {std::pair{2, 0}, {3, 0}, {2, 1}, {3, 1}}) set(surface, x, y, 15);
    Window window(320, 240);
    PicturePainter painter(ChannelShifts{});
    painter.paintAll(surface, layoutPicture(320, 240), Shading::normal, window.target());
    // The mean is rounded to the nearest value, 64 or 0x40; cutting off the fraction would give
    // 0x3f.
    EXPECT_EQ(window.at(0, 0), 0x404040u);  // 255 / 4 = 63.75
    EXPECT_EQ(window.at(1, 0), white);
    EXPECT_EQ(window.at(2, 0), black);
}

TEST(WindowPicture, ChannelsGoWhereTheWindowFormatWantsThem) {
    Console::Surface surface = blank();
    set(surface, 0, 0, 1);
    Window window(640, 480);
    // The shifts are given in the order red, green, blue. Colour 1 has only blue, 0xaa, which a
    // shift of 16 moves to the third byte.
    PicturePainter painter(ChannelShifts{0, 8, 16});  // red in the low byte
    painter.paintAll(surface, layoutPicture(640, 480), Shading::normal, window.target());
    EXPECT_EQ(window.at(0, 0), 0xaa0000u);
}

TEST(WindowPicture, InvertedShadingSwapsEachColourForItsOpposite) {
    Console::Surface surface = blank();
    set(surface, 0, 0, 15);
    Window window(640, 480);
    PicturePainter painter(ChannelShifts{});
    painter.paintAll(surface, layoutPicture(640, 480), Shading::inverted, window.target());
    EXPECT_EQ(window.at(0, 0), black);
    // Colour 0 must turn white as well, so inverting also affects pixels nothing was drawn on.
    EXPECT_EQ(window.at(1, 0), white);
}

}  // namespace
}  // namespace quillfern
