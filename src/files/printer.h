// The printer: opened by the first character of the run and kept open to the end, characters sent
// unchanged in raw mode, each item on its way to the system before the print call returns, with
// print zones, the fit rule and the wrap at 80 columns measured in printer columns.
//
// The Printer owns the column arithmetic only; where the bytes go is a PrinterDevice, reached
// through a PrinterPort, so that tests can put fakes there that fail on demand and the platform
// layer can offer a parallel port, a FIFO, a file, a command or the print spooler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/termination.h"

namespace quillfern {

// The device the bytes go to; the real ones are in platform/. Each condition is raised as its
// numbered error.
//
// A device may hold bytes back and hand them to the system later in one write: when the Printer
// has sent a whole item, when its buffer fills and when it closes. A write that then fails is
// raised by whichever call made it, with bytesLost() telling how many of the bytes sent did not
// reach the system (the failing byte and all after it), so that the Printer can put itself back
// at that byte. What a print call printed has reached the system by the time the call returns.
class PrinterDevice {
  public:
    virtual ~PrinterDevice() = default;
    // Takes one byte, unchanged.
    virtual void send(unsigned char byte, CallSite site) = 0;
    // Hands every byte held to the system.
    virtual void handOver(CallSite site) { (void)site; }
    // Called when a PRINT BUDGET run ends: every byte held goes to the system, and a spooled
    // table prints at once; the next byte starts a new job.
    virtual void endOfJob(CallSite site) { (void)site; }
    virtual void close(CallSite site) { (void)site; }
    // Bytes sent and not yet handed to the system.
    virtual std::size_t bytesHeld() const { return 0; }
    // After a failure: how many of the last bytes sent never reached the system because a write
    // made for them failed; 0 when the failure was the byte of the failing send alone.
    virtual std::size_t bytesLost() const { return 0; }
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
    // Gives the device one byte, keeping what the printer stood at before it until the device has
    // handed it to the system.
    void giveDevice(unsigned char code, CallSite site);
    // Has the device hand the bytes it holds to the system, at the end of each item.
    void handOverHeld(CallSite site);
    // For a failure the device raised: puts the printer back at the first byte that did not reach
    // the system and raises the failure there, as if that byte had failed when it was sent.
    [[noreturn]] void failAtLostByte(const RunTimeError& error);
    void endLine(CallSite site);
    void endZone(CallSite site);

    PrinterPort& port_;
    std::unique_ptr<PrinterDevice> device_;
    int column_ = 0;
    bool lastWasCarriageReturn_ = false;

    // For each byte the device holds: where the printer stood before it, and the call it came
    // from (an index into the sites, which repeat for every byte of an item).
    struct HeldByte {
        int column;
        bool lastWasCarriageReturn;
        std::uint32_t site;
    };
    std::vector<HeldByte> held_;
    std::vector<CallSite> heldSites_;
};

}  // namespace quillfern
