// A printer that fails once, where a test tells it to: the port refusing to open, or the device
// refusing the byte with a given index (0-based, counted over the whole run) as a printer that runs
// out of paper or goes off line there would, and then working again as it would once the person
// has seen to it. Its close can fail too, for the end of the program. It keeps every byte it
// accepted, and counts its opens and closes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/printer.h"

namespace quillfern::testing {

struct FaultyPrinterState {
    std::string bytes;  // everything the device accepted, in order
    int opens = 0;
    int closes = 0;
    std::optional<int> openFailure;  // raised by the next open
    std::optional<int> sendFailure;  // raised for the byte with index `failAtByte`
    std::size_t failAtByte = 0;
    std::optional<int> closeFailure;  // raised by the close at the end
};

class FaultyPrinterDevice : public PrinterDevice {
  public:
    explicit FaultyPrinterDevice(FaultyPrinterState& state) : state_(state) {}
    void send(unsigned char byte, CallSite site) override {
        if (state_.sendFailure && state_.bytes.size() == state_.failAtByte) {
            const int code = *std::exchange(state_.sendFailure, std::nullopt);
            raiseError(code, site);
        }
        state_.bytes += static_cast<char>(byte);
    }
    void close(CallSite site) override {
        ++state_.closes;
        if (state_.closeFailure) raiseError(*state_.closeFailure, site);
    }

  private:
    FaultyPrinterState& state_;
};

class FaultyPrinterPort : public PrinterPort {
  public:
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        if (state.openFailure) raiseError(*std::exchange(state.openFailure, std::nullopt), site);
        ++state.opens;
        return std::make_unique<FaultyPrinterDevice>(state);
    }
    FaultyPrinterState state;
};

}  // namespace quillfern::testing
