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

int sortWriteFailure(int errorNumber) {
    switch (errorNumber) {
        // The device would have to be waited for: it is busy or off line.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EBUSY:
        case ETIMEDOUT:
            return deviceTimeout;
        // The printer drivers report paper out this way; for a file it is the disk that ran out.
        case ENOSPC:
            return outOfPaper;
        // The system refuses the write itself: there is no device behind the descriptor any more,
        // or writing to it is not allowed.
        case EBADF:
        case EACCES:
        case EPERM:
        case EROFS:
        case EINVAL:
        case ENODEV:
        case ENXIO:
            return deviceUnavailable;
        // EIO, and EPIPE when the reader of a pipe or FIFO has gone: the transfer itself failed.
        default:
            return deviceIoError;
    }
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
