// The program's only way of reading typed input: a prompt, "? ", one line typed and edited with
// the line editor, split into comma-separated items, each converted to its kind, and
// "Redo from start" until the whole line is acceptable. The conversion errors of a typed answer
// belong to the entry; a break (Ctrl+C, or a recorded Ctrl+Break) throws BreakRequest.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/text.h"

namespace quillfern {

enum class ItemKind { numberItem, textItem };

using ItemValue = std::variant<Single, TextString>;

inline constexpr std::size_t maximumLineLength = 255;

std::vector<ItemValue> promptedEntry(Console& console, std::string_view prompt,
                                     const std::vector<ItemKind>& kinds);

// The one-item requests every question of the program makes.
Single promptedNumber(Console& console, std::string_view prompt);
TextString promptedText(Console& console, std::string_view prompt);

// Edits one line at the cursor and returns it when Enter accepts it (0-255 characters).
TextString editLine(Console& console);

}  // namespace quillfern
