// How the printer is reached: a path (device, FIFO or file), a command to pipe to, or by default
// the first parallel printer device and else the system's print spooler.
#pragma once

#include <memory>
#include <string>

#include "files/printer.h"

namespace quillfern {

// The first parallel printer device; when there is none the spooler takes the printout.
inline constexpr const char* parallelPrinterDevice = "/dev/lp0";

// `destination` is the --printer value: "" for the default, "|COMMAND" for a command that takes
// the printout on its standard input (run by /bin/sh), else a path.
std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination);

}  // namespace quillfern
