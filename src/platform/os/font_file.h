// Loads the 8 x 16 code page 437 font from the system's fonts at run time. The fonts are GPL
// and not compiled into the program, so a machine without any of them gets a clear message at
// start-up. Two forms are read: a PSF1 console font whose 256 glyphs stand in code order
// (console-data's default8x16, the preferred face), and GNU Unifont's hex file, one line per
// Unicode character, from which each code page 437 character's glyph is picked by its Unicode
// counterpart (the unifont package, which installs without asking anything).
#pragma once

#include <optional>
#include <string>

#include "console/font.h"

namespace quillfern {

inline constexpr const char* defaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* unifontHexPath = "/usr/share/unifont/unifont.hex";

// The font in one file: a gzip-compressed (or plain) PSF1 file of 8 x 16 glyphs, or, for a path
// ending in ".hex", a Unifont hex file. Nothing when the file is missing or is not such a font
// (or, for a hex file, lacks a half-width glyph for any code), with the reason in `problem`.
std::optional<Font> loadConsoleFont(const std::string& path, std::string& problem);

// The first of the system's fonts that loads: console-data's, then Unifont's. Nothing when
// neither does, with both reasons in `problem`.
std::optional<Font> loadSystemFont(std::string& problem);

}  // namespace quillfern
