// Where the 640 x 480 picture goes in a window of any size, and its pixels converted straight into
// the window's 32-bit framebuffer. A window as large as the picture or larger shows it at the
// largest whole scale that fits, centred, every screen pixel a sharp square block, the rest black;
// a smaller window shows it shrunk smoothly (each window pixel the average colour of the screen
// pixels it covers) rather than cut off. Only a rectangle of the picture is converted at a time,
// so that a frame costs what changed in it. Pure, so it is tested without a window.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"

namespace quillfern {

// A rectangle of pixels: x, y of its top left corner, its width and height.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

struct PictureLayout {
    PixelRect area;  // where the picture lies in the window
    int scale = 1;   // the whole factor; 0 when the window is smaller and the picture shrunk
};

PictureLayout layoutPicture(int windowWidth, int windowHeight);

// Where 8-bit red, green and blue go within a 32-bit pixel of the window's format.
struct ChannelShifts {
    int red = 16, green = 8, blue = 0;
};

// The window's pixels: `pitch` is the distance between rows, in pixels.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};

// The bell without sound shows the picture in inverted colours for a moment.
enum class Shading { normal, inverted };

class PicturePainter {
  public:
    explicit PicturePainter(ChannelShifts shifts);

    // Converts the screen pixels of `source` (screen coordinates) into `target` as `layout`
    // places them; returns the window rectangle that changed.
    PixelRect paint(const Console::Surface& frame, const PixelRect& source,
                    const PictureLayout& layout, Shading shading, const PixelTarget& target) const;

    // Paints the whole window: black around the whole picture.
    void paintAll(const Console::Surface& frame, const PictureLayout& layout, Shading shading,
                  const PixelTarget& target) const;

  private:
    PixelRect paintWhole(const Console::Surface& frame, const PixelRect& source,
                         const PictureLayout& layout, std::uint8_t flip,
                         const PixelTarget& target) const;
    PixelRect paintShrunk(const Console::Surface& frame, const PixelRect& source,
                          const PictureLayout& layout, std::uint8_t flip,
                          const PixelTarget& target) const;

    ChannelShifts shifts_;
    std::array<std::uint32_t, 16> pixelOf_{};
};

}  // namespace quillfern
