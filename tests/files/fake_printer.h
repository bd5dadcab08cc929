// A printer that keeps what it was sent and fails on demand: the port can refuse to open, and the
// device can fail from a given byte on, as an unplugged or jammed printer would, until told to
// recover. Opens, handed-over jobs and closes are counted, since the printer must open once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files/printer.h"

namespace quillfern::testing {

struct FakePrinterState {
    std::string bytes;  // everything the device accepted, in order
    int opens = 0;
    int jobs = 0;  // endOfJob calls
    int closes = 0;
    std::optional<int> openFailure;  // raised by every open while set
    // Raised for every byte from the `failFromByte`-th accepted byte on (0-based), while set.
    std::optional<int> sendFailure;
    std::size_t failFromByte = 0;
};

class FakePrinterDevice : public PrinterDevice {
  public:
    explicit FakePrinterDevice(FakePrinterState& state) : state_(state) {}
    void send(unsigned char byte, CallSite site) override {
        if (state_.sendFailure && state_.bytes.size() >= state_.failFromByte) {
            raiseError(*state_.sendFailure, site);
        }
        state_.bytes += static_cast<char>(byte);
    }
    void endOfJob(CallSite) override { ++state_.jobs; }
    void close(CallSite) override { ++state_.closes; }

  private:
    FakePrinterState& state_;
};

class FakePrinterPort : public PrinterPort {
  public:
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        if (state.openFailure) raiseError(*state.openFailure, site);
        ++state.opens;
        return std::make_unique<FakePrinterDevice>(state);
    }
    FakePrinterState state;
};

}  // namespace quillfern::testing
