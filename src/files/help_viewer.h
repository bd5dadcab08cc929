// HELP: READAT.TXT paged on the screen twenty items at a time, then the command "PAUSE" handed to
// the command interpreter.
#pragma once

#include <string>

#include "console/console.h"
#include "files/file_channel.h"

namespace quillfern {

inline constexpr const char* helpFileName = "READAT.TXT";

// The system's command interpreter; the real one is in platform/.
class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    // Runs `command` ("PAUSE") and returns when the interpreter has ended.
    virtual void run(Console& console, const std::string& command, CallSite site) = 0;
};

void showHelp(Console& console, FileChannel& channel, CommandInterpreter& interpreter);

}  // namespace quillfern
