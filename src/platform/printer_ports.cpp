#include "platform/printer_ports.h"

namespace quillfern {

namespace {

// Not built yet: every printer is unavailable.
class UnavailablePort : public PrinterPort {
public:
    std::unique_ptr<PrinterDevice> open(CallSite site) override { raiseError(deviceUnavailable, site); }
};

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const std::string&) {
    return std::make_unique<UnavailablePort>();
}

}  // namespace quillfern
