// How the printer is reached: a path (device, FIFO or file), a PDF document, a command to pipe
// to, or by default the first parallel printer device, else the system's print spooler, else a
// PDF document in the current directory. A device, a file and a command get the printer's bytes
// unchanged; the spooler gets each printed table as a PDF document, which any queue prints.
#pragma once

#include <memory>
#include <string>

#include "files/printer.h"

namespace quillfern {

// The first parallel printer device; when there is none the spooler takes the printout.
inline constexpr const char* parallelPrinterDevice = "/dev/lp0";
// Where the printout goes when there is neither a printer device nor a spooler.
inline constexpr const char* fallbackPrinterDocument = "BUDGET.PDF";

class SystemPrinterPort : public PrinterPort {
  public:
    // A line for standard error once the run is over, or "": where the printout went when the
    // person could not know it (the document made because no printer was found).
    virtual std::string endOfRunNote() const { return ""; }
};

// `destination` is the --printer value: "" for the default, "|COMMAND" for a command that takes
// the printout on its standard input (run by /bin/sh), a path ending in ".pdf" for a PDF
// document, else a path.
std::unique_ptr<SystemPrinterPort> makePrinterPort(const std::string& destination);

// The default printer looked for in these places, so that tests can choose them.
struct DefaultPrinterPlaces {
    std::string parallelDevice = parallelPrinterDevice;
    std::string fallbackDocument = fallbackPrinterDocument;
};
std::unique_ptr<SystemPrinterPort> makeDefaultPrinterPort(DefaultPrinterPlaces places);

}  // namespace quillfern
