// The terminal back end: the Console's 80 x 30 grid drawn on the controlling terminal (/dev/tty,
// so that a redirected standard output still receives the fatal report) with the terminal's own
// terminfo strings, in the character set of the user's locale; the keyboard read raw from the
// same terminal and decoded by TerminalKeyDecoder. Only the cells that changed are sent, and
// every character sent comes from the grid through the code page 437 table, so no byte of a file
// or a typed line reaches the terminal raw. A terminal smaller than the grid shows the part of it
// that TerminalView chooses: the rows that show something, else those around the text cursor.
#pragma once

#include <memory>

#include "console/host.h"

namespace quillfern {

// Whether the process has a controlling terminal that can be drawn on.
bool terminalAvailable();

// The terminal host. Nothing is sent to the terminal until the Console enters its graphics mode;
// restoreStartupMode (and the destructor, on any other way out) leaves the terminal as it was.
// Throws std::runtime_error with a one-line reason when there is no usable terminal: none, a
// type terminfo does not know, or one that cannot move its cursor.
std::unique_ptr<Host> makeTerminalHost();

}  // namespace quillfern
