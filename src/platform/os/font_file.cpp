#include "platform/os/font_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/cp437.h"
#if defined(QUILLFERN_HAVE_ZLIB)
#include "platform/os/zlib_library.h"
#endif

namespace quillfern {

namespace {

constexpr unsigned char psf1Magic0 = 0x36;
constexpr unsigned char psf1Magic1 = 0x04;
constexpr std::size_t psf1HeaderSize = 4;
// A half-width glyph in a hex file: 16 rows of two hexadecimal digits.
constexpr std::size_t hexGlyphDigits = 2 * Font::glyphHeight;

// Reads up to `bytes.size()` bytes of the font file; the count read, or -1 when it cannot be
// read, with the reason in `problem`. A gzip-compressed file is inflated only as far as the
// glyphs go, from a buffer of this function's own, by zlib opened then; a plain file is read as
// it is, and without zlib (the web build, whose font is unpacked when the site is built) every
// file is plain. Through gzread, its buffers and its inflating of the whole file would be a
// noticeable part of a start.
int readFontFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& problem) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                            &std::fclose);
    if (!file) {
        problem = "cannot open the console font " + path;
        return -1;
    }
#if defined(QUILLFERN_HAVE_ZLIB)
    // A console font compressed is a few kilobytes: most are read in one go.
    std::array<unsigned char, 4096> input{};
    std::size_t count = std::fread(input.data(), 1, input.size(), file.get());
    constexpr unsigned char gzipMagic0 = 0x1F;
    constexpr unsigned char gzipMagic1 = 0x8B;
    if (count < 2 || input[0] != gzipMagic0 || input[1] != gzipMagic1) {
        const std::size_t copied = std::min(count, bytes.size());
        std::copy_n(input.begin(), copied, bytes.begin());
        return static_cast<int>(
            copied + std::fread(bytes.data() + copied, 1, bytes.size() - copied, file.get()));
    }
    std::string missing;
    const ZlibLibrary* const library = zlib(missing);
    if (library == nullptr) {
        problem = "cannot read the compressed console font " + path + ": " + missing;
        return -1;
    }
    z_stream stream{};
    // 16 more than the window's bits: a gzip header and trailer round the data.
    constexpr int gzipWindowBits = 16 + MAX_WBITS;
    if (library->inflateInit2_(&stream, gzipWindowBits, ZLIB_VERSION,
                               static_cast<int>(sizeof(z_stream))) != Z_OK) {
        problem = "cannot open the console font " + path;
        return -1;
    }
    const std::unique_ptr<z_stream, decltype(library->inflateEnd)> inflating(&stream,
                                                                             library->inflateEnd);
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    while (count > 0 && stream.avail_out > 0) {
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(count);
        result = library->inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK) break;
        count = std::fread(input.data(), 1, input.size(), file.get());
    }
    const auto inflated = static_cast<int>(bytes.size() - stream.avail_out);
    const bool corrupt = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
    if (corrupt && inflated == 0) {
        problem = "cannot open the console font " + path;
        return -1;
    }
    return inflated;
#else
    return static_cast<int>(std::fread(bytes.data(), 1, bytes.size(), file.get()));
#endif
}

std::optional<Font> loadPsf1(const std::string& path, std::string& problem) {
    std::vector<unsigned char> bytes(psf1HeaderSize + 256 * Font::glyphHeight);
    const int read = readFontFile(path, bytes, problem);
    if (read < 0) return std::nullopt;
    if (read != static_cast<int>(bytes.size()) || bytes[0] != psf1Magic0 ||
        bytes[1] != psf1Magic1 || bytes[3] != Font::glyphHeight) {
        problem = path + " is not an 8x16 PSF1 console font";
        return std::nullopt;
    }
    Font font;
    std::copy(bytes.begin() + psf1HeaderSize, bytes.end(), font.rows.begin());
    return font;
}

// One line of `file` without its line end, as std::getline gives it; false at the end of the
// file. C's streams rather than the C++ library's, which would bring their locales into every
// build that reads a font (the web build's download among them) for this one loop.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int character = 0;
    while ((character = std::getc(file)) != EOF && character != '\n') {
        line += static_cast<char>(character);
    }
    return character != EOF || !line.empty();
}

// Reads "XXXX:digits" lines, sorted by character, and stops once every code page 437 character
// has its glyph, so that only the start of the large file is read.
std::optional<Font> loadUnifontHex(const std::string& path, std::string& problem) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rbe"),
                                                                  &std::fclose);
    if (!file) {
        problem = "cannot open the console font " + path;
        return std::nullopt;
    }
    std::unordered_map<char32_t, std::vector<unsigned char>> codesOf;
    char32_t last = 0;
    for (int code = 0; code < 256; ++code) {
        const char32_t character = cp437ToUnicode(static_cast<unsigned char>(code));
        codesOf[character].push_back(static_cast<unsigned char>(code));
        last = std::max(last, character);
    }
    Font font;
    std::size_t found = 0;
    std::string line;
    while (found < 256 && readLine(file.get(), line)) {
        const std::size_t colon = line.find(':');
        unsigned long character = 0;
        if (colon == std::string::npos ||
            std::from_chars(line.data(), line.data() + colon, character, 16).ec != std::errc{}) {
            break;
        }
        if (character > last) break;
        const auto codes = codesOf.find(static_cast<char32_t>(character));
        const std::string_view digits = std::string_view(line).substr(colon + 1);
        if (codes == codesOf.end() || digits.size() != hexGlyphDigits) continue;
        std::array<std::uint8_t, Font::glyphHeight> glyph{};
        for (std::size_t row = 0; row < glyph.size(); ++row) {
            std::from_chars(digits.data() + 2 * row, digits.data() + 2 * row + 2, glyph[row], 16);
        }
        for (const unsigned char code : codes->second) {
            std::copy(glyph.begin(), glyph.end(), font.rows.begin() + code * Font::glyphHeight);
            ++found;
        }
    }
    if (found < 256) {
        problem = path + " lacks half-width glyphs for code page 437";
        return std::nullopt;
    }
    return font;
}

}  // namespace

std::optional<Font> loadConsoleFont(const std::string& path, std::string& problem) {
    if (path.ends_with(".hex")) return loadUnifontHex(path, problem);
    return loadPsf1(path, problem);
}

std::optional<Font> loadSystemFont(std::string& problem) {
    std::string reasons;
    for (const char* path : {defaultFontPath, unifontHexPath}) {
        if (std::optional<Font> font = loadConsoleFont(path, problem)) return font;
        reasons += (reasons.empty() ? "" : "; ") + problem;
    }
    problem = reasons;
    return std::nullopt;
}

}  // namespace quillfern
