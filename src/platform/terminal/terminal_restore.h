// The way out that no destructor sees: SIGQUIT, SIGABRT (abort, a failed assertion) and a C++
// terminate. Each would leave the terminal raw, on the alternate screen, with its cursor hidden.
// While armed, their handlers write the bytes that give the terminal back and restore its
// settings, both of which a signal handler may do, and then the process ends as it would have.
#pragma once

#include <termios.h>

#include <string_view>

namespace quillfern {

// Arms the handlers for the terminal `descriptor`, with its settings as they were found.
void armTerminalRestore(int descriptor, const termios& found);
// The bytes that give the terminal back at this moment (they follow the screen's state).
void setTerminalRestoreBytes(std::string_view bytes);
// Puts back the handlers found when armed.
void disarmTerminalRestore();

}  // namespace quillfern
