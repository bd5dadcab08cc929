// How the printer is reached: a path (device, FIFO or file), a command to pipe to, or by default
// the first parallel printer device and else the system's print spooler.
#pragma once

#include <memory>
#include <string>

#include "files/printer.h"

namespace quillfern {

// `destination` is the --printer value: "" for the default, "|COMMAND" for a pipe, else a path.
std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination);

}  // namespace quillfern
