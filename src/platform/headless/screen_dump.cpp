#include "platform/headless/screen_dump.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/cp437.h"
#include "console/palette.h"

namespace quillfern {

namespace {

bool isBlank(const Cell& cell) {
    return cell.character == ' ' || cell.character == 0;
}

}  // namespace

ScreenCells captureCells(const Console& console) {
    return ScreenCells{console.grid()};
}

std::string screenText(const ScreenCells& screen) {
    std::string text;
    for (int row = 1; row <= Console::rows; ++row) {
        int last = Console::columns;
        while (last >= 1 && isBlank(screen.at(row, last))) --last;
        for (int column = 1; column <= last; ++column) {
            const unsigned char code = screen.at(row, column).character;
            appendUtf8(text, cp437ToUnicode(code));  // code 0's glyph is a blank
        }
        text += '\n';
    }
    return text;
}

std::string colourText(const ScreenCells& screen) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            const Cell& cell = screen.at(row, column);
            text += isBlank(cell) ? '.' : digits[cell.colour & 0xF];
        }
        text += '\n';
    }
    return text;
}

bool writePng(const Console::Surface& surface, const std::string& path, std::string& problem) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wbe"),
                                                         &std::fclose);
    if (!file) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        problem = path + ": the PNG library could not start";
        return false;
    }
    // libpng reports its failures by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        problem = path + ": the PNG image could not be written";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, Console::width, Console::height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> palette{};
    for (int index = 0; index < 16; ++index) {
        const Rgb colour = paletteColour(index);
        palette[static_cast<std::size_t>(index)] = {colour.red, colour.green, colour.blue};
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < Console::height; ++y) {
        png_write_row(png, &surface[static_cast<std::size_t>(y * Console::width)]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace quillfern
