// The system's command interpreter, to which HELP hands its last command; the real one is in
// platform/, and tests put fakes here that fail on demand.
#pragma once

#include <string>

#include "console/console.h"
#include "console/run_time_error.h"

namespace quillfern {

class CommandInterpreter {
  public:
    virtual ~CommandInterpreter() = default;
    // Runs `command` ("PAUSE") and returns when the interpreter has ended, its output written at
    // the console's text cursor. One that cannot be started raises Out of memory (7) for lack of
    // memory and Illegal function call (5) for any other reason.
    virtual void run(Console& console, const std::string& command, CallSite site) = 0;
};

}  // namespace quillfern
