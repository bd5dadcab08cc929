#include "platform/system_command_interpreter.h"

namespace quillfern {

// Not built yet.
void SystemCommandInterpreter::run(Console&, const std::string&, CallSite) {}

}  // namespace quillfern
