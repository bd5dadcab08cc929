// The text of the screen's grid as people and other programs read it: each row's glyphs as
// Unicode (UTF-8), the one conversion from code page 437 at the edge of the program. The headless
// --screen dump and the browser page's text of the screen are both made of these rows, so what a
// screen reader is given is exactly what the dump shows.
#pragma once

#include <string>

#include "console/console.h"

namespace quillfern {

// Row `row` (1-30) of `grid` as UTF-8: code 0 written as a space, and the blanks at the end of the
// row (spaces and code 0) left off.
std::string unicodeRowText(const Console::Grid& grid, int row);

}  // namespace quillfern
