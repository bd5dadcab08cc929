// How each character of the terminal frame reaches a terminal, whatever its character set. A
// UTF-8 terminal takes every character as it is. Any other gets a character in its own encoding
// where the encoding has it; else a box, block or symbol character through the terminal's
// line-drawing set where the terminal has that character there; else the nearest ASCII
// character, so that nothing is ever sent that the terminal would show as something else or act
// on. Worked out once for every character a frame can hold, since a frame asks for thousands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillfern {

struct TerminalGlyph {
    std::string bytes;
    bool lineDrawing = false;  // sent while the terminal's line-drawing set is selected
    bool operator==(const TerminalGlyph&) const = default;
};

// The bytes of the locale's encoding for a character, or nothing when it has none.
using CharacterEncoder = std::function<std::optional<std::string>(char32_t)>;

class TerminalGlyphs {
  public:
    // Every character as UTF-8.
    static TerminalGlyphs utf8();
    // Through `encode`, else the line-drawing set the terminal describes in `acsc` (pairs of the
    // VT100 name of a line-drawing character and the byte the terminal takes for it), else ASCII.
    static TerminalGlyphs encoded(const CharacterEncoder& encode, std::string_view acsc);

    const TerminalGlyph& of(char32_t character) const;

  private:
    std::unordered_map<char32_t, TerminalGlyph> table_;
    TerminalGlyph unknown_{"?"};
};

// The ASCII character nearest to a code page 437 glyph or box-drawing character.
char nearestAscii(char32_t character);

}  // namespace quillfern
