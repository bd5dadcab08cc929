// Code page 437 and Unicode. The program keeps every text as code page 437 bytes; the dumps, the
// terminal and the window's text input meet Unicode, and this is the one table between the two.
// Every code has a glyph, the control codes 1-31 and 127 included (the smiling faces, the card
// suits, the arrows, the house), so any byte of a file can be shown as what the screen draws.
#pragma once

#include <optional>
#include <string>

namespace quillfern {

// The Unicode character of a code page 437 glyph. Code 0 and code 255 draw nothing, and map to a
// space and a no-break space.
char32_t cp437ToUnicode(unsigned char code);

// The code page 437 code whose glyph is `character`, if there is one. The ASCII control
// characters map to themselves, so typed Tab or Enter stay what they are.
std::optional<unsigned char> unicodeToCp437(char32_t character);

// Appends `character` to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace quillfern
