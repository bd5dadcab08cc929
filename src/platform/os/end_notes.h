// Lines for standard error once the display has been given back: what went wrong out of the
// screen's sight (a print command that failed), said where the person sees it after the end
// rather than written over a screen the program owns.
#pragma once

#include <string>

namespace quillfern {

// Keeps `line` (one line, no line end) for the end of the run; a line kept already is kept once.
void addEndNote(const std::string& line);

// Writes the kept lines to standard error, each after "quillfern: " and with its control
// characters shown (writeNote), and forgets them.
void writeEndNotes();

}  // namespace quillfern
