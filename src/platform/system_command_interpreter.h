// The system's command interpreter, named by COMSPEC.
#pragma once

#include "files/help_viewer.h"

namespace quillfern {

class SystemCommandInterpreter : public CommandInterpreter {
public:
    void run(Console& console, const std::string& command, CallSite site) override;
};

}  // namespace quillfern
