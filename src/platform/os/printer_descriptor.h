// A printer destination that is a path: a character device (the parallel port), a FIFO read by
// some other program, or a regular file that the printout is appended to. Each byte is handed
// to the system with a write of its own the moment it is produced.
#pragma once

#include <memory>
#include <string>

#include "files/printer.h"

namespace quillfern {

// Which paths a port accepts: the default printer must be a character device.
enum class AcceptedPaths { anyDestination, characterDeviceOnly };

// Opens `path` for printing; a missing path becomes a new regular file when any destination is
// accepted. Raises Device timeout (24) for a FIFO that nobody reads and Device unavailable (68)
// for everything else that cannot be opened.
std::unique_ptr<PrinterDevice> openPrinterPath(const std::string& path, AcceptedPaths accepted,
                                               CallSite site);

// Writes one byte to `descriptor`: 0, or the error number of the failed write. A pipe or FIFO
// whose reader has gone fails the write with EPIPE instead of ending the process; one that takes
// no more is waited on until a signal ends the program (HostShutdown, or BreakRequest for SIGINT).
int writeByte(int descriptor, unsigned char byte);

}  // namespace quillfern
