// The program's only way of reading typed input: a prompt, "? ", one line typed and edited with
// the line editor, split into comma-separated items, each converted to its kind, and
// "Redo from start" until the whole line is acceptable. Only a complete answer is handed back, so
// on a redo nothing of the caller changes. The conversion errors of a typed answer belong to the
// entry, whatever the error trap's state; a break (Ctrl+C, or a recorded Ctrl+Break) throws
// BreakRequest.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/run_time_error.h"
#include "console/text.h"

namespace quillfern {

using ItemValue = std::variant<Single, TextString>;

inline constexpr std::size_t maximumLineLength = 255;

std::vector<ItemValue> promptedEntry(Console& console, std::string_view prompt,
                                     const std::vector<ItemKind>& kinds);

// The one-item requests every question of the program makes.
Single promptedNumber(Console& console, std::string_view prompt);
TextString promptedText(Console& console, std::string_view prompt);

// Edits one line at the cursor and returns it when Enter accepts it (0-255 characters).
TextString editLine(Console& console);

// Reads one value of each kind from a typed line, the items separated by commas. Nothing when the
// line is unacceptable (too few or too many items, other text behind an item). Raises Overflow (6)
// or Type mismatch (13) from a number item, and Out of string space (14) when a text item cannot
// be stored.
std::optional<std::vector<ItemValue>> readItems(std::string_view line,
                                                const std::vector<ItemKind>& kinds,
                                                CallSite site = CallSite::current());

}  // namespace quillfern
