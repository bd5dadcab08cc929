// HELP: READAT.TXT paged on the screen twenty items at a time, with a footer and a key wait after
// every full page, then a last footer and the command "PAUSE" handed to the command interpreter.
// The file is read item by item with the file channel's rules, so a line holding commas shows as
// several rows, and every call starts again at page 1. The help of the current directory comes
// first; where there is none, the copy installed with the program is shown, so that HELP works
// wherever the program is started.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "files/command_interpreter.h"
#include "files/file_channel.h"

namespace quillfern {

inline constexpr const char* helpFileName = "READAT.TXT";
inline constexpr int helpPageLength = 20;

// `installedCopies`: the paths of the help installed with the program, tried in order when the
// current directory holds no READAT.TXT; with none of them there either, File not found (53).
void showHelp(Console& console, FileChannel& channel, CommandInterpreter& interpreter,
              const std::vector<std::string>& installedCopies = {});

}  // namespace quillfern
