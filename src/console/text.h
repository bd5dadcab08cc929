// The program's two value types. Every number is a `Single` (an IEEE single-precision real),
// and every text is a `TextString`: counted 8-bit text in code page 437, kept as raw bytes and
// converted to Unicode only at the edges (dumps, terminal, window input).
#pragma once

#include <string>
#include <string_view>

namespace quillfern {

using Single = float;
using TextString = std::string;

// What an item of input is read as, from the keyboard or from a file.
enum class ItemKind { numberItem, textItem };

}  // namespace quillfern
