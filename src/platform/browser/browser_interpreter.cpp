#include "platform/browser/browser_interpreter.h"

#include "platform/os/built_in_pause.h"

namespace quillfern {

// The only command the program hands over is "PAUSE".
void BrowserCommandInterpreter::run(Console& console, const std::string&, CallSite) {
    runBuiltInPause(console);
}

}  // namespace quillfern
