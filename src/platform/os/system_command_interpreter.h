// The system's command interpreter, named by COMSPEC. The command goes to it the way such an
// interpreter takes a single command, as the arguments "/C" and the command; it is started
// directly as that program, with the program's environment, and whatever it writes comes back
// through a pipe and is written at the console's text cursor. While it runs the host gives the
// keyboard and screen back to the system.
//
// This system has no interpreter of its own to fall back on when COMSPEC is not set, so the one
// command the program hands over, "PAUSE", is then done here as that command does it: a prompt
// at the text cursor and one key, taken.
#pragma once

#include "files/command_interpreter.h"

namespace quillfern {

class SystemCommandInterpreter : public CommandInterpreter {
  public:
    void run(Console& console, const std::string& command, CallSite site) override;
};

// The text of an interpreter's output as the console shows it: UTF-8 turned into code page 437
// (a character without a glyph there, and a sequence the UTF-8 decoder refuses, becomes "?"),
// and a line feed without a carriage return before it given one, as a terminal does. `pending`
// carries an incomplete sequence from one block of output to the next.
TextString consoleTextOfOutput(std::string_view bytes, std::string& pending);

}  // namespace quillfern
