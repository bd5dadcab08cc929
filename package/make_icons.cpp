// Draws the program's icon at every size the desktop asks for, at build time: the Q of the title
// screen's logo, cut out of its shaded ground, drawn by the console in its own font and colours.
// Usage: make_icons OUTPUT-DIRECTORY; writes OUTPUT-DIRECTORY/SIZExSIZE/apps/quillfern.png.
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/palette.h"
#include "platform/headless/headless_host.h"
#include "platform/os/font_file.h"
#include "screens/title_screen.h"

namespace {

using namespace quillfern;

// The Q stands in the logo's art columns 3 to 7 and its lines 2 to 6 (counted from 0); one cell
// of ground on every side makes the 7 x 7 cells the icon shows.
constexpr int firstLogoLine = 1;
constexpr int firstArtColumn = 2;
constexpr int cells = 7;
constexpr int leadingBlanks = 13;  // before the art in each logo line
// Cells are 8 x 16 pixels; doubling the width makes the picture square.
constexpr int side = cells * 16;
constexpr int border = 8;
constexpr int canvas = side + 2 * border;  // 128

struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

using Picture = std::vector<Rgba>;  // square, row by row

Picture drawQ(const Font& font) {
    HeadlessHost host({}, HeadlessOptions{});
    Console console(host, font);
    console.setScreenMode(Console::graphicsMode);
    console.setColour(10);
    for (int row = 0; row < cells; ++row) {
        const std::string& line = logo()[static_cast<std::size_t>(firstLogoLine + row)];
        console.locate(row + 1, 1);
        console.printText(line.substr(leadingBlanks + firstArtColumn, cells), PrintEnd::stay);
    }
    Picture picture(canvas * canvas);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int index =
                console.surface()[static_cast<std::size_t>(y * Console::width + x / 2)];
            const Rgb colour = paletteColour(index);
            picture[static_cast<std::size_t>((y + border) * canvas + x + border)] = {
                double(colour.red), double(colour.green), double(colour.blue), 255};
        }
    }
    return picture;
}

// Each pixel of the smaller picture is the average of the area of the larger it covers, so the
// shades blend instead of flickering between pixels; larger sizes repeat pixels.
Picture resize(const Picture& source, int from, int to) {
    Picture result(static_cast<std::size_t>(to * to));
    const double scale = double(from) / to;
    for (int y = 0; y < to; ++y) {
        for (int x = 0; x < to; ++x) {
            Rgba sum;
            double weight = 0;
            for (int sy = int(y * scale); sy < from && sy < (y + 1) * scale; ++sy) {
                const double wy =
                    std::min<double>(sy + 1, (y + 1) * scale) - std::max<double>(sy, y * scale);
                for (int sx = int(x * scale); sx < from && sx < (x + 1) * scale; ++sx) {
                    const double wx =
                        std::min<double>(sx + 1, (x + 1) * scale) - std::max<double>(sx, x * scale);
                    const Rgba& pixel = source[static_cast<std::size_t>(sy * from + sx)];
                    const double w = wx * wy;
                    // Colours weighted by their cover, so the transparent border does not darken.
                    sum.red += pixel.red * pixel.alpha * w;
                    sum.green += pixel.green * pixel.alpha * w;
                    sum.blue += pixel.blue * pixel.alpha * w;
                    sum.alpha += pixel.alpha * w;
                    weight += w;
                }
            }
            Rgba& out = result[static_cast<std::size_t>(y * to + x)];
            if (sum.alpha > 0) {
                out = {sum.red / sum.alpha, sum.green / sum.alpha, sum.blue / sum.alpha,
                       sum.alpha / weight};
            }
        }
    }
    return result;
}

bool writePicture(const Picture& picture, int size, const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"),
                                                            &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba& pixel = picture[static_cast<std::size_t>(y * size + x)];
            const std::size_t at = static_cast<std::size_t>(x) * 4;
            row[at] = static_cast<png_byte>(pixel.red + 0.5);
            row[at + 1] = static_cast<png_byte>(pixel.green + 0.5);
            row[at + 2] = static_cast<png_byte>(pixel.blue + 0.5);
            row[at + 3] = static_cast<png_byte>(pixel.alpha + 0.5);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT-DIRECTORY\n");
        return 2;
    }
    std::string problem;
    const std::optional<Font> font = loadSystemFont(problem);
    if (!font) {
        std::fprintf(stderr, "make_icons: %s\n", problem.c_str());
        return 1;
    }
    const Picture picture = drawQ(*font);
    for (const int size : {16, 32, 48, 128, 256}) {
        const std::filesystem::path directory =
            std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) /
            "apps";
        std::filesystem::create_directories(directory);
        if (!writePicture(resize(picture, canvas, size), size, directory / "quillfern.png")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", directory.c_str());
            return 1;
        }
    }
    return 0;
}
