// A browser has no command interpreter to hand "PAUSE" to, so the program does it itself: the
// help viewer's last page ends with the built-in pause.
#pragma once

#include "files/command_interpreter.h"

namespace quillfern {

class BrowserCommandInterpreter : public CommandInterpreter {
  public:
    void run(Console& console, const std::string& command, CallSite site) override;
};

}  // namespace quillfern
