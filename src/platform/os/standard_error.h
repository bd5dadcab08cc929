// What the program says on standard error: every line goes through the one filter of
// visible_text.h on its way, so that no path, print command's complaint or other text the
// program did not write itself can act on the terminal the line is read on.
#pragma once

#include <string_view>

namespace quillfern {

// Writes "quillfern: ", `message` and a line feed. The message is one line: a line end in it is
// shown like any other control character.
void writeNote(std::string_view message);

// Writes `lines`, whole lines each ended by a line feed (a prefix already in them), with the
// control characters of each shown.
void writeNoteLines(std::string_view lines);

}  // namespace quillfern
