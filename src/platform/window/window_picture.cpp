/*
 * Places the picture in a window and converts palette indices to window pixels. layoutPicture
 * chooses the scale and position; paint clips the changed rectangle, checks that the layout fits
 * the target, and hands over to paintWhole for a scale of 1 or more or to paintShrunk for scale 0.
 * Both return the window rectangle they wrote, which is how a caller learns what to present. paint
 * writes only inside the layout's area, so after the layout changes paintAll is needed to clear
 * the surroundings.
 */
#include "platform/window/window_picture.h"

#include <algorithm>
#include <cstring>

#include "console/palette.h"

namespace quillfern {

namespace {

constexpr int screenWidth = Console::width;
constexpr int screenHeight = Console::height;

constexpr std::array<Rgb, 16> colours = [] {
    std::array<Rgb, 16> table{};
    for (int index = 0; index < 16; ++index) {
        table[static_cast<std::size_t>(index)] = paletteColour(index);
    }
    return table;
}();

// A rectangle wholly outside the screen comes out with a negative size, which empty() reports: x =
// 700 with width 10 gives 640 - 700 = -60.
PixelRect clippedToScreen(const PixelRect& rect) {
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, screenWidth);
    const int bottom = std::min(rect.y + rect.height, screenHeight);
    return {left, top, right - left, bottom - top};
}

// Guards every write that follows: a layout made for a larger window than the target is refused,
// not drawn past its edge.
bool fits(const PixelRect& area, const PixelTarget& target) {
    return target.pixels != nullptr && area.x >= 0 && area.y >= 0 &&
           area.x + area.width <= target.width && area.y + area.height <= target.height;
}

// The row number is widened before the multiplication, so the offset is not computed in int.
std::uint32_t* rowOf(const PixelTarget& target, int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
}

}  // namespace

PictureLayout layoutPicture(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {{}, 0};
    // Integer division gives the whole scale: a 1300 x 1000 window gives min(2, 2) = 2, a picture
    // of 1280 x 960 at (10, 20). A side shorter than the screen's gives 0.
    const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
    int width = screenWidth * scale;
    int height = screenHeight * scale;
    if (scale == 0) {
        // The picture keeps its 4:3 shape; the side that limits it fills the window.
        if (windowWidth * screenHeight <= windowHeight * screenWidth) {
            width = windowWidth;
            // Half the divisor is added to round to the nearest pixel. A 320 x 300 window gives
            // width 320 and height (153600 + 320) / 640 = 240, placed 30 rows down.
            height = std::max(1, (windowWidth * screenHeight + screenWidth / 2) / screenWidth);
        } else {
            height = windowHeight;
            width = std::max(1, (windowHeight * screenWidth + screenHeight / 2) / screenHeight);
        }
    }
    return {{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height}, scale};
}

PicturePainter::PicturePainter(ChannelShifts shifts) : shifts_(shifts) {
    for (int index = 0; index < 16; ++index) {
        const Rgb colour = colours[static_cast<std::size_t>(index)];
        // Each channel is widened to 32 unsigned bits before shifting, so a shift of 24 cannot
        // overflow a signed int.
        pixelOf_[static_cast<std::size_t>(index)] = (std::uint32_t{colour.red} << shifts_.red) |
                                                    (std::uint32_t{colour.green} << shifts_.green) |
                                                    (std::uint32_t{colour.blue} << shifts_.blue);
    }
}

PixelRect PicturePainter::paint(const Console::Surface& frame, const PixelRect& source,
                                const PictureLayout& layout, Shading shading,
                                const PixelTarget& target) const {
    const PixelRect clipped = clippedToScreen(source);
    if (clipped.empty() || layout.area.empty() || !fits(layout.area, target)) return {};
    // Exclusive-or with 15 swaps each palette index with its opposite, 0 with 15 and 1 with 14;
    // the colour values themselves are not complemented.
    const std::uint8_t flip = shading == Shading::inverted ? 15 : 0;
    return layout.scale > 0 ? paintWhole(frame, clipped, layout, flip, target)
                            : paintShrunk(frame, clipped, layout, flip, target);
}

void PicturePainter::paintAll(const Console::Surface& frame, const PictureLayout& layout,
                              Shading shading, const PixelTarget& target) const {
    if (target.pixels == nullptr) return;
    for (int y = 0; y < target.height; ++y) {
        // The border takes entry 0 without the flip, so it stays the same when the picture is
        // inverted.
        std::fill_n(rowOf(target, y), target.width, pixelOf_[0]);
    }
    paint(frame, {0, 0, screenWidth, screenHeight}, layout, shading, target);
}

PixelRect PicturePainter::paintWhole(const Console::Surface& frame, const PixelRect& source,
                                     const PictureLayout& layout, std::uint8_t flip,
                                     const PixelTarget& target) const {
    const int scale = layout.scale;
    const int left = layout.area.x + source.x * scale;
    const int top = layout.area.y + source.y * scale;
    const int width = source.width * scale;
    // The shading's colours in a table of the function's own: the window's pixels could share
    // memory with a member as far as the compiler knows, which would be read again for each pixel.
    std::array<std::uint32_t, 16> shaded{};
    for (std::size_t index = 0; index < shaded.size(); ++index) {
        shaded[index] = pixelOf_[(index ^ flip) & 15];
    }
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* pixels =
            &frame[static_cast<std::size_t>((source.y + y) * screenWidth + source.x)];
        // The first window row of each screen row is built pixel by pixel; the rows below it in
        // the block are copies of it.
        std::uint32_t* first = rowOf(target, top + y * scale) + left;
        if (scale == 1) {
            for (int x = 0; x < source.width; ++x) first[x] = shaded[pixels[x] & 15];
            continue;
        }
        std::uint32_t* out = first;
        for (int x = 0; x < source.width; ++x)
            out = std::fill_n(out, scale, shaded[pixels[x] & 15]);
        for (int repeat = 1; repeat < scale; ++repeat) {
            std::memcpy(rowOf(target, top + y * scale + repeat) + left, first,
                        static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        }
    }
    // Example: source (10, 5, 8, 16) at scale 2 in an area starting at (10, 20) gives (30, 30, 16,
    // 32).
    return {left, top, width, source.height * scale};
}

PixelRect PicturePainter::paintShrunk(const Console::Surface& frame, const PixelRect& source,
                                      const PictureLayout& layout, std::uint8_t flip,
                                      const PixelTarget& target) const {
    const int width = layout.area.width;
    const int height = layout.area.height;
    // Window pixel d covers the screen pixels from d * 640 / width up to (d + 1) * 640 / width:
    // the window pixels whose span meets the changed rectangle.
    const auto firstCovering = [](int from, int size, int whole) { return from * size / whole; };
    // The start rounds down and the end rounds up, so partly touched window pixels are redrawn
    // too. At width 320, columns 5 to 7 give a start of 2 and an end of 3199 / 640 = 4.
    const auto endCovering = [](int to, int size, int whole) {
        return std::min(size, (to * size + whole - 1) / whole);
    };
    const int firstX = firstCovering(source.x, width, screenWidth);
    const int endX = endCovering(source.x + source.width, width, screenWidth);
    const int firstY = firstCovering(source.y, height, screenHeight);
    const int endY = endCovering(source.y + source.height, height, screenHeight);
    for (int dy = firstY; dy < endY; ++dy) {
        // The box is read from the whole frame, even beyond the changed rectangle, so a partial
        // repaint gives the same average as a full one. Neighbouring boxes share their bounds, so
        // no screen pixel is counted twice. The shrunk picture is never larger than the screen, so
        // a box holds at least one pixel and the count below is not zero.
        const int fromY = dy * screenHeight / height;
        const int toY = (dy + 1) * screenHeight / height;
        std::uint32_t* out = rowOf(target, layout.area.y + dy) + layout.area.x;
        for (int dx = firstX; dx < endX; ++dx) {
            const int fromX = dx * screenWidth / width;
            const int toX = (dx + 1) * screenWidth / width;
            unsigned red = 0, green = 0, blue = 0;
            for (int y = fromY; y < toY; ++y) {
                const std::uint8_t* pixels = &frame[static_cast<std::size_t>(y * screenWidth)];
                for (int x = fromX; x < toX; ++x) {
                    // The separate channels are needed here, since packed window pixels cannot be
                    // averaged as single numbers.
                    const Rgb colour = colours[(pixels[x] ^ flip) & 15];
                    red += colour.red;
                    green += colour.green;
                    blue += colour.blue;
                }
            }
            const unsigned count = static_cast<unsigned>((toY - fromY) * (toX - fromX));
            // Rounds to the nearest value: a sum of 510 over 4 pixels gives 512 / 4 = 128.
            const auto mean = [count](unsigned sum) { return (sum + count / 2) / count; };
            out[dx] = (mean(red) << shifts_.red) | (mean(green) << shifts_.green) |
                      (mean(blue) << shifts_.blue);
        }
    }
    return {layout.area.x + firstX, layout.area.y + firstY, endX - firstX, endY - firstY};
}

}  // namespace quillfern
