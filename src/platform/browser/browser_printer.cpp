/*
 * Passes each printed byte straight to the page's script with its Unicode character beside it, and
 * reports the end of a job; nothing is buffered here, so a device holds no state between calls.
 */
#include "platform/browser/browser_printer.h"

#include <emscripten.h>

#include "console/cp437.h"

namespace quillfern {

namespace {

EM_JS(void, pagePrintByte, (int byte, int character), { Module.page.printByte(byte, character); });
EM_JS(void, pageEndPrintJob, (), { Module.page.endPrintJob(); });

class PrintoutPanel : public PrinterDevice {
  public:
    void send(unsigned char byte, CallSite) override {
        pagePrintByte(byte, static_cast<int>(cp437ToUnicode(byte)));
    }
    void endOfJob(CallSite) override { pageEndPrintJob(); }
};

}  // namespace

std::unique_ptr<PrinterDevice> BrowserPrinterPort::open(CallSite) {
    return std::make_unique<PrintoutPanel>();
}

}  // namespace quillfern
