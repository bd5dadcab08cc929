/*
 * Turns the console's state into two text forms and a PNG file. captureCells copies the grid, so
 * screenText and colourText work on a frame that later console output cannot change. writePng
 * takes the pixel surface instead and drives libpng through the table png() returns, setting
 * problem on each failing return.
 */
#include "platform/headless/screen_dump.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/grid_text.h"
#include "console/palette.h"
#include "platform/headless/png_library.h"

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
        text += unicodeRowText(screen.cells, row);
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
            // The mask keeps the index within the sixteen digits: colour 0x1E gives 14, written as
            // E.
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
    std::string missing;
    const PngLibrary* loaded = png(missing);
    if (loaded == nullptr) {
        problem = path + ": PNG dumps need libpng: " + missing;
        return false;
    }
    const PngLibrary& library = *loaded;
    png_structp writer =
        library.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? library.png_create_info_struct(writer) : nullptr;
    // One test covers both creations, since info stays null when writer is null; libpng's destroy
    // call accepts a null writer.
    if (!info) {
        library.png_destroy_write_struct(&writer, nullptr);
        problem = path + ": the PNG library could not start";
        return false;
    }
    // libpng reports its failures by jumping back here (png_jmpbuf spelt out, since its macro
    // calls the linked function).
    if (setjmp(*library.png_set_longjmp_fn(writer, std::longjmp, sizeof(std::jmp_buf)))) {
        library.png_destroy_write_struct(&writer, &info);
        problem = path + ": the PNG image could not be written";
        return false;
    }
    library.png_init_io(writer, file.get());
    library.png_set_IHDR(writer, info, Console::width, Console::height, 8, PNG_COLOR_TYPE_PALETTE,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> palette{};
    for (int index = 0; index < 16; ++index) {
        const Rgb colour = paletteColour(index);
        palette[static_cast<std::size_t>(index)] = {colour.red, colour.green, colour.blue};
    }
    library.png_set_PLTE(writer, info, palette.data(), static_cast<int>(palette.size()));
    library.png_write_info(writer, info);
    // Each surface byte is a palette index and rows lie end to end, so row 2 starts at 2 * 640 =
    // 1280.
    for (int y = 0; y < Console::height; ++y) {
        library.png_write_row(writer, &surface[static_cast<std::size_t>(y * Console::width)]);
    }
    library.png_write_end(writer, info);
    library.png_destroy_write_struct(&writer, &info);
    // Bytes may still sit in the stdio buffer, so a full disk can show only here; the fclose run
    // by the unique_ptr discards its result.
    if (std::fflush(file.get()) != 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace quillfern
