// The terminal back end: the Console's 80 x 30 grid drawn with ncurses on the controlling
// terminal (/dev/tty, so that a redirected standard output still receives the fatal report),
// the keyboard read raw from the same terminal and decoded by TerminalKeyDecoder. ncurses sends
// only the cells that changed, and every character it sends comes from the grid through the code
// page 437 table, so no byte of a file or a typed line reaches the terminal raw.
#pragma once

#include <memory>

#include "console/host.h"

namespace quillfern {

// Whether the process has a controlling terminal that can be drawn on.
bool terminalAvailable();

// The terminal host. Nothing is sent to the terminal until the Console enters its graphics mode;
// restoreStartupMode (and the destructor, on any other way out) leaves the terminal as it was.
// Throws std::runtime_error with a one-line reason when there is no usable terminal.
std::unique_ptr<Host> makeTerminalHost();

}  // namespace quillfern
