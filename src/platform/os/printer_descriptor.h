// A printer destination that is a path: a character device (the parallel port), a FIFO read by
// some other program, or a regular file that the printout is appended to. The bytes of each
// printed item are held and handed to the system in one write: a system call and its signal
// handling for each byte cost more than all the rest of printing. The print command and the
// spooler (printer_ports.cpp) hold theirs the same way.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "files/printer.h"

namespace quillfern {

// Which paths a port accepts: the default printer must be a character device.
enum class AcceptedPaths { anyDestination, characterDeviceOnly };

// Opens `path` for printing; a missing path becomes a new regular file when any destination is
// accepted. Raises Device timeout (24) for a FIFO that nobody reads and Device unavailable (68)
// for everything else that cannot be opened.
std::unique_ptr<PrinterDevice> openPrinterPath(const std::string& path, AcceptedPaths accepted,
                                               CallSite site);

// The bytes a printer device has been sent and not yet written. They go out when the Printer has
// sent a whole item, when the buffer fills and when the device closes (or a spooled job ends).
class HeldBytes {
  public:
    static constexpr std::size_t capacity = 4096;

    // Holds `byte`; true when the buffer is full and is to be written now.
    bool hold(unsigned char byte) {
        bytes_.push_back(static_cast<char>(byte));
        return bytes_.size() >= capacity;
    }
    std::size_t held() const { return bytes_.size(); }
    // Writes every byte held to `descriptor` and empties the buffer: 0, or the error number of
    // the write that failed, with lost() then the bytes that did not go out. Before each write
    // `awaitRoom` waits until the descriptor takes bytes, answering the signals that end the
    // program (HostShutdown, or BreakRequest for SIGINT); a pipe or FIFO whose reader has gone
    // then fails the write with EPIPE instead of ending the process. A destination that never
    // waits and has no reader to lose, a regular file, is given no `awaitRoom` and written
    // plainly.
    int writeTo(int descriptor, const std::function<void()>& awaitRoom);
    // The bytes the last writeTo could not write: the one the device refused and all after it.
    std::size_t lost() const { return lost_; }

  private:
    std::string bytes_;
    std::size_t lost_ = 0;
};

}  // namespace quillfern
