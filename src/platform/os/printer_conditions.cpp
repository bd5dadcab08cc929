#include "platform/os/printer_conditions.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "console/run_time_error.h"

namespace quillfern {

std::optional<int> sortLineStatus(int status) {
    if (status & LP_POUTPA) return outOfPaper;
    if (!(status & LP_PSELECD)) return deviceTimeout;  // off line: not ready
    if (!(status & LP_PERRORP)) return deviceFault;    // the error line is active low
    return std::nullopt;
}

int sortOpenFailure(int errorNumber, DestinationKind kind) {
    // A FIFO that nobody reads yet is a printer that is switched on but not ready.
    if (kind == DestinationKind::fifo && errorNumber == ENXIO) return deviceTimeout;
    return deviceUnavailable;
}

std::optional<int> readLineStatus(int descriptor) {
    int status = 0;
    if (ioctl(descriptor, LPGETSTATUS, &status) != 0) return std::nullopt;
    return status;
}

}  // namespace quillfern
