// Loads the 8 x 16 code page 437 font from the system's console fonts at run time. Debian's
// console-data ships one whose 256 glyphs stand in code order; it is not compiled into the
// program (it is GPL-2.0), so a machine without it gets a clear message at start-up.
#pragma once

#include <optional>
#include <string>

#include "console/font.h"

namespace quillfern {

inline constexpr const char* defaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// The font in a gzip-compressed (or plain) PSF1 file of 8 x 16 glyphs; nothing when the file is
// missing or is not such a font, with the reason in `problem`.
std::optional<Font> loadConsoleFont(const std::string& path, std::string& problem);

}  // namespace quillfern
