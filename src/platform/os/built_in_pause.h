// The command "PAUSE" done by the program itself, for a system with no command interpreter to
// hand it to: the interpreter's prompt at the text cursor, then one fresh key that produces a
// code.
#pragma once

#include "console/console.h"

namespace quillfern {

void runBuiltInPause(Console& console);

}  // namespace quillfern
