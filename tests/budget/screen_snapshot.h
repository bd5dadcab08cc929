// Screens as text for the worksheet and dialogue tests, in the forms of the --screen and --colors
// dumps: each row's characters with the blanks at its end left off, and each row's 80 colours as
// hex digits with "." for a blank, every row ended by "\n". Tests compare a few rows with a
// literal block, or the whole screen with a pair of fixture files.
#pragma once

#include <string>

#include "console/console.h"

namespace quillfern::testing {

std::string textRows(const Console& console, int first, int last);
std::string colourRows(const Console& console, int first, int last);

// Compares the whole screen with tests/fixtures/budget/NAME.screen and NAME.colors. With
// QUILLFERN_UPDATE_FIXTURES set in the environment the files are written from the screen
// instead, to be read over before they are committed.
void expectScreenMatchesFixture(const Console& console, const std::string& name);
// The same for a snapshot of a whole session, already in the dump forms.
void expectSnapshotMatchesFixture(const std::string& text, const std::string& colours,
                                  const std::string& name);

}  // namespace quillfern::testing
