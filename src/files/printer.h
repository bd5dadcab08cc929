// The printer: opened by the first character of the run and kept open to the end, characters sent
// one at a time in raw mode, with print zones, the fit rule and the wrap at 80 columns measured in
// printer columns. PRINT BUDGET prints the sheet as a table of twenty lines through it.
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
    virtual void send(unsigned char byte, CallSite site) = 0;
    // Called when a PRINT BUDGET run ends, so that a spooled table prints at once.
    virtual void endOfJob(CallSite site) { (void)site; }
    virtual void close(CallSite site) { (void)site; }
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual std::unique_ptr<PrinterDevice> open(CallSite site) = 0;
};

class Printer : public OpenResource {
public:
    static constexpr int width = 80;

    explicit Printer(PrinterPort& port);

    void printerText(std::string_view text, PrintEnd end, CallSite site = CallSite::current());
    void printerNumber(Single value, PrintEnd end, CallSite site = CallSite::current());
    void endOfJob(CallSite site = CallSite::current());
    int column() const { return column_; }

    void closeAtEnd() override;

private:
    PrinterPort& port_;
    std::unique_ptr<PrinterDevice> device_;
    int column_ = 0;
    bool lastWasCarriageReturn_ = false;
};

void printBudget(Console& console, const BudgetSheet& sheet, Printer& printer);

}  // namespace quillfern
