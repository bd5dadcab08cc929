// The printer: opened by the first character of the run and kept open to the end, characters sent
// one at a time in raw mode, with print zones, the fit rule and the wrap at 80 columns measured in
// printer columns. PRINT BUDGET prints the sheet as a table of twenty lines through it.
//
// The Printer owns the column arithmetic only; where the bytes go is a PrinterDevice, reached
// through a PrinterPort, so that tests can put fakes there that fail on demand and the platform
// layer can offer a parallel port, a FIFO, a file, a command or the print spooler.
#pragma once

#include <memory>
#include <string_view>

#include "budget/budget_sheet.h"
#include "console/console.h"
#include "console/termination.h"

namespace quillfern {

// The device the bytes go to; the real ones are in platform/. Each condition is raised as its
// numbered error.
class PrinterDevice {
  public:
    virtual ~PrinterDevice() = default;
    // Hands one byte to the system at once, unchanged.
    virtual void send(unsigned char byte, CallSite site) = 0;
    // Called when a PRINT BUDGET run ends, so that a spooled table prints at once; the next byte
    // starts a new job.
    virtual void endOfJob(CallSite site) { (void)site; }
    virtual void close(CallSite site) { (void)site; }
};

class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Opens the device; raises its error when it cannot be reached.
    virtual std::unique_ptr<PrinterDevice> open(CallSite site) = 0;
};

class Printer : public OpenResource {
  public:
    static constexpr int width = 80;

    explicit Printer(PrinterPort& port);

    void printerText(std::string_view text, PrintEnd end, CallSite site = CallSite::current());
    // The free form and one blank, as one item.
    void printerNumber(Single value, PrintEnd end, CallSite site = CallSite::current());
    // Hands what was printed so far to the device as one finished job.
    void endOfJob(CallSite site = CallSite::current());
    // Printable characters sent since the last carriage return.
    int column() const { return column_; }
    bool isOpen() const { return device_ != nullptr; }

    void closeAtEnd() override;

  private:
    void sendItem(std::string_view item, PrintEnd end, CallSite site);
    void sendCharacter(unsigned char code, CallSite site);
    void endLine(CallSite site);
    void endZone(CallSite site);

    PrinterPort& port_;
    std::unique_ptr<PrinterDevice> device_;
    int column_ = 0;
    bool lastWasCarriageReturn_ = false;
};

// PRINT BUDGET: clears the screen and prints the sheet's twenty lines; the menu follows.
void printBudget(Console& console, const BudgetSheet& sheet, Printer& printer);

}  // namespace quillfern
