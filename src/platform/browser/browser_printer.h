// The printer of the browser: the page's printout panel, which shows what is printed as text
// (code page 437 as Unicode) and keeps the printed bytes as they are, to print through the
// browser's print dialog or to download.
#pragma once

#include "files/printer.h"

namespace quillfern {

class BrowserPrinterPort : public PrinterPort {
  public:
    std::unique_ptr<PrinterDevice> open(CallSite site) override;
};

}  // namespace quillfern
