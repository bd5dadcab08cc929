// Every conversion between a `Single` and text: the free form (screen and printer list items, and
// numbers joined to text), the file form (items of the budget file), the money form (the
// "$#####.##" mask of the worksheet cells) and reading a number from typed or file text. All are
// pure functions; the two printing operations write through the console's character writing.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/text.h"

namespace quillfern {

inline constexpr std::string_view MoneyMask = "$#####.##";

TextString formatFree(Single value);
TextString formatForFile(Single value);
TextString formatMoney(Single value);

struct ParsedNumber {
    Single value = 0;
    std::size_t end = 0;  // first position after the number and the blanks that follow it
};

// Reads one number of `text` from `start`. Raises Overflow (6) or Type mismatch (13).
ParsedNumber parseNumber(std::string_view text, std::size_t start = 0,
                         CallSite site = CallSite::current());

// The first position from `position` on that is not a blank, tab or line feed: what goes before
// a number, and before any item of a typed answer.
std::size_t skipLeadingBlanks(std::string_view text, std::size_t position);

// The free form and one blank, as one item under the fit rule, then `end`.
void printNumber(Console& console, Single value, PrintEnd end);
// The money form written character by character, without the fit rule, then `end`.
void printMoney(Console& console, Single value, PrintEnd end);

}  // namespace quillfern
