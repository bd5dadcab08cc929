#include "platform/os/font_file.h"

#include <zlib.h>

#include <memory>
#include <vector>

namespace quillfern {

namespace {

constexpr unsigned char psf1Magic0 = 0x36;
constexpr unsigned char psf1Magic1 = 0x04;
constexpr std::size_t psf1HeaderSize = 4;

}  // namespace

std::optional<Font> loadConsoleFont(const std::string& path, std::string& problem) {
    // gzread reads plain files as they are, so one path serves both forms.
    std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), &gzclose);
    if (!file) {
        problem = "cannot open the console font " + path;
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(psf1HeaderSize + 256 * Font::glyphHeight);
    const int read = gzread(file.get(), bytes.data(), static_cast<unsigned>(bytes.size()));
    if (read != static_cast<int>(bytes.size()) || bytes[0] != psf1Magic0 ||
        bytes[1] != psf1Magic1 || bytes[3] != Font::glyphHeight) {
        problem = path + " is not an 8x16 PSF1 console font";
        return std::nullopt;
    }
    Font font;
    std::copy(bytes.begin() + psf1HeaderSize, bytes.end(), font.rows.begin());
    return font;
}

}  // namespace quillfern
