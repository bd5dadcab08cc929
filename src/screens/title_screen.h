// The title screen of the start: the QUILLFERN block-letter logo, the product line and credits in
// their colours, the double frame, and the wait for a key. The key that ends the wait stays
// queued, so a digit pressed here is the first menu choice.
#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace quillfern {

inline constexpr int logoLines = 9;
inline constexpr std::size_t logoWidth = 67;  // 13 blanks, 53 art characters, 1 blank

// The nine logo lines as code page 437 text.
const std::array<std::string, logoLines>& logo();

void showTitleScreen(Console& console);

}  // namespace quillfern
