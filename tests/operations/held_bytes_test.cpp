// A device that holds the printed bytes back and writes them later, many at a time, must leave
// everything as a device taking each byte at once would: for a failure at every byte of two
// PRINT BUDGET runs, the same bytes printed, the same error raised at the same call, the same
// column, and the same second table after it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "files/printer.h"
#include "operations/print_budget.h"
#include "support/raised_error.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::errorRaisedBy;
using testing::TestConsole;

struct DeviceRecord {
    std::string bytes;                  // what reached the system, in order
    std::optional<std::size_t> failAt;  // the byte (0-based) the device refuses, once
    int failure = deviceTimeout;
};

// Takes each byte at once.
class DirectDevice : public PrinterDevice {
  public:
    explicit DirectDevice(DeviceRecord& record) : record_(record) {}
    void send(unsigned char byte, CallSite site) override {
        if (record_.failAt == record_.bytes.size()) {
            record_.failAt.reset();
            raiseError(record_.failure, site);
        }
        record_.bytes += static_cast<char>(byte);
    }

  private:
    DeviceRecord& record_;
};

// Holds up to `capacity` bytes and writes them when full or when asked, stopping at the byte it
// refuses.
class HoldingDevice : public PrinterDevice {
  public:
    HoldingDevice(DeviceRecord& record, std::size_t capacity)
        : record_(record), capacity_(capacity) {}
    void send(unsigned char byte, CallSite site) override {
        held_ += static_cast<char>(byte);
        if (held_.size() >= capacity_) handOver(site);
    }
    void handOver(CallSite site) override {
        lost_ = 0;
        for (std::size_t index = 0; index < held_.size(); ++index) {
            if (record_.failAt == record_.bytes.size()) {
                record_.failAt.reset();
                lost_ = held_.size() - index;
                held_.clear();
                raiseError(record_.failure, site);
            }
            record_.bytes += held_[index];
        }
        held_.clear();
    }
    void close(CallSite site) override { handOver(site); }
    std::size_t bytesHeld() const override { return held_.size(); }
    std::size_t bytesLost() const override { return lost_; }

  private:
    DeviceRecord& record_;
    std::size_t capacity_;
    std::string held_;
    std::size_t lost_ = 0;
};

class RecordPort : public PrinterPort {
  public:
    explicit RecordPort(std::size_t capacity) : capacity_(capacity) {}
    std::unique_ptr<PrinterDevice> open(CallSite) override {
        if (capacity_ == 0) return std::make_unique<DirectDevice>(record);
        return std::make_unique<HoldingDevice>(record, capacity_);
    }
    DeviceRecord record;

  private:
    std::size_t capacity_;  // 0: the direct device
};

BudgetSheet longRowsSheet() {
    BudgetSheet sheet;
    sheet.weeklySalary = 500;
    sheet.rows[1] = {"RENT", {0, 150, 0, 0, 0}};
    sheet.rows[2] = {"A DESCRIPTION THAT IS LONGER THAN A WHOLE LINE OF THE PRINTER, WRAPPING",
                     {0, 1, 2, 3, 4}};
    sheet.rows[3] = {"CR\rINSIDE", {0, -12.5f, 0, 1e7f, 0}};
    sheet.refreshTotals();
    return sheet;
}

struct Outcome {
    std::string bytes;
    std::optional<int> error;
    std::string site;
    int columnAfterError = 0;

    bool operator==(const Outcome&) const = default;
};

// Two PRINT BUDGET runs, the first cut off by a failure at byte `failAt`.
Outcome printTwice(std::size_t capacity, std::size_t failAt) {
    TestConsole terminal;
    const BudgetSheet sheet = longRowsSheet();
    RecordPort port(capacity);
    port.record.failAt = failAt;
    Printer printer(port);
    Outcome outcome;
    const auto error = errorRaisedBy([&] { printBudget(terminal.console, sheet, printer); });
    if (error) {
        outcome.error = error->code();
        outcome.site = errorLocation(error->site());
        outcome.columnAfterError = printer.column();
    }
    printBudget(terminal.console, sheet, printer);
    printer.closeAtEnd();
    outcome.bytes = port.record.bytes;
    return outcome;
}

TEST(HeldPrinterBytes, AFailureAnywhereLeavesWhatADirectDeviceWould) {
    const std::size_t tableBytes = printTwice(0, 1'000'000).bytes.size() / 2;
    ASSERT_GT(tableBytes, 1000u);
    // A small buffer that fills inside items, and one larger than a table.
    for (const std::size_t capacity : {std::size_t{7}, std::size_t{4096}}) {
        for (std::size_t failAt = 0; failAt < tableBytes; ++failAt) {
            const Outcome direct = printTwice(0, failAt);
            const Outcome held = printTwice(capacity, failAt);
            ASSERT_EQ(held, direct)
                << "buffer " << capacity << ", failing at byte " << failAt << ": error "
                << held.error.value_or(0) << " at " << held.site << " column "
                << held.columnAfterError << " against " << direct.error.value_or(0) << " at "
                << direct.site << " column " << direct.columnAfterError;
            ASSERT_TRUE(direct.error);
        }
    }
}

}  // namespace
}  // namespace quillfern
