// The screen as text, the one way tests read it. screenRows gives rows as the program holds them
// (code page 437 bytes), for unit tests that compare a few rows with a literal; textRows and
// colourRows give them in the forms of the --screen and --colours dumps (each row's glyphs as
// UTF-8, each row's colours as hex digits with "." for a blank, every row ended by "\n"), which
// the golden screens under tests/fixtures/ are kept in.
#pragma once

#include <string>

#include "console/console.h"

namespace quillfern::testing {

// Rows `first` to `last` of the screen, trailing blanks removed, joined by newlines (CP437 bytes).
std::string screenRows(const Console& console, int first, int last);

std::string textRows(const Console& console, int first, int last);
std::string colourRows(const Console& console, int first, int last);

// The rows `first` to `last` (1-based) of a snapshot in a dump form, each ended by "\n".
std::string rowsOf(const std::string& snapshot, int first, int last);

// Compares the whole screen with the golden screen RELATIVE.screen.txt and RELATIVE.colours.txt
// under tests/fixtures/ (support/golden.h: QUILLFERN_UPDATE_GOLDEN=1 writes them instead).
void expectScreenMatchesGolden(const Console& console, const std::string& relative);
// The same for a snapshot of a whole session, already in the dump forms.
void expectSnapshotMatchesGolden(const std::string& text, const std::string& colours,
                                 const std::string& relative);

}  // namespace quillfern::testing
