// What standard error says once the run is over and the display given back: the fatal report
// and "*Break*" repeated, so that the person sees on the terminal why the program ended after
// its screen is gone, and where an unsaved budget was kept.
#pragma once

#include <string>

#include "screens/program_run.h"

namespace quillfern {

// Whether the report lines are repeated: not for a headless run, whose screen dump holds them,
// nor when the console is redirected, where the report itself went to standard output.
enum class ReportRepeat { repeat, skip };

// Each line prefixed "quillfern: " and ended by a line feed, the report's code page 437 turned
// into UTF-8; `directory` is the current directory, where a recovery file was written.
std::string endingNotes(const ProgramEnding& ending, ReportRepeat repeat,
                        const std::string& directory);

// The same end told in a message box, for a display whose user sees no standard error: where an
// unsaved budget was kept (or that it was lost) and `printingNote` (where the printout went),
// each as a sentence of its own wrapped to 60 columns, a blank line between; empty when there is
// nothing to tell.
std::string endOfRunMessage(const ProgramEnding& ending, const std::string& printingNote,
                            const std::string& directory);

}  // namespace quillfern
