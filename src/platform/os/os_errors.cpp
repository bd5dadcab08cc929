#include "platform/os/os_errors.h"

#include <algorithm>
#include <cerrno>

#include "console/run_time_error.h"

namespace quillfern {

namespace {

// What one error number means for each kind of call. Reading a file and creating one are told
// apart; the reads, writes and closes of an open file share a column.
struct Meaning {
    int errnoValue;
    int openForReading;
    int openForWriting;
    int openFileData;
    int printerWrite;
    int processStart;
};

// The program names its files without a directory, so a missing name is the file itself when it
// is read; when it is created only a directory can be missing. No room (or no quota left) for a
// new name when a file is created means it cannot be created, as in a full directory; once it
// exists, no room for its bytes is a full disk. Without a free handle a file to be read is not
// found, one to be written cannot be created. A write-protected disk and a file another program
// holds locked or busy are both "Permission denied"; for a printer, a device that would have to
// be waited for is not ready, and the drivers report paper out as no space.
constexpr Meaning meanings[] = {
    // clang-format off
    // errno       open to read         open to write        read/write/close     printer write      process start
    {ENOENT,       fileNotFound,        pathNotFound,        pathNotFound,        deviceIoError,     illegalFunctionCall},
    {ENOTDIR,      pathNotFound,        pathNotFound,        pathNotFound,        deviceIoError,     illegalFunctionCall},
    {ENAMETOOLONG, pathNotFound,        pathNotFound,        pathNotFound,        deviceIoError,     illegalFunctionCall},
    {ELOOP,        pathNotFound,        pathNotFound,        pathNotFound,        deviceIoError,     illegalFunctionCall},
    {EACCES,       pathFileAccessError, pathFileAccessError, pathFileAccessError, deviceUnavailable, illegalFunctionCall},
    {EPERM,        pathFileAccessError, pathFileAccessError, pathFileAccessError, deviceUnavailable, illegalFunctionCall},
    {EISDIR,       pathFileAccessError, pathFileAccessError, pathFileAccessError, deviceIoError,     illegalFunctionCall},
    {EROFS,        permissionDenied,    permissionDenied,    permissionDenied,    deviceUnavailable, illegalFunctionCall},
    {ETXTBSY,      permissionDenied,    permissionDenied,    permissionDenied,    deviceIoError,     illegalFunctionCall},
    {EBUSY,        permissionDenied,    permissionDenied,    permissionDenied,    deviceTimeout,     illegalFunctionCall},
    {EAGAIN,       permissionDenied,    permissionDenied,    permissionDenied,    deviceTimeout,     outOfMemory},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK,  permissionDenied,    permissionDenied,    permissionDenied,    deviceTimeout,     outOfMemory},
#endif
    {ETIMEDOUT,    deviceIoError,       deviceIoError,       deviceIoError,       deviceTimeout,     illegalFunctionCall},
    {ENOSPC,       diskFull,            tooManyFiles,        diskFull,            outOfPaper,        illegalFunctionCall},
    {EDQUOT,       diskFull,            tooManyFiles,        diskFull,            deviceIoError,     illegalFunctionCall},
    {EFBIG,        diskFull,            diskFull,            diskFull,            deviceIoError,     illegalFunctionCall},
    {EMFILE,       fileNotFound,        tooManyFiles,        tooManyFiles,        deviceIoError,     illegalFunctionCall},
    {ENFILE,       fileNotFound,        tooManyFiles,        tooManyFiles,        deviceIoError,     illegalFunctionCall},
    {ENOMEM,       outOfMemory,         outOfMemory,         outOfMemory,         deviceIoError,     outOfMemory},
    // The system refuses the write itself: no device behind the descriptor any more, or writing
    // to it not allowed.
    {EBADF,        deviceIoError,       deviceIoError,       deviceIoError,       deviceUnavailable, illegalFunctionCall},
    {EINVAL,       deviceIoError,       deviceIoError,       deviceIoError,       deviceUnavailable, illegalFunctionCall},
    {ENODEV,       deviceIoError,       deviceIoError,       deviceIoError,       deviceUnavailable, illegalFunctionCall},
    {ENXIO,        deviceIoError,       deviceIoError,       deviceIoError,       deviceUnavailable, illegalFunctionCall},
    // clang-format on
};

// Any other refusal (EIO, EPIPE when the reader of a pipe has gone): the transfer itself failed.
constexpr Meaning otherwise{
    0, deviceIoError, deviceIoError, deviceIoError, deviceIoError, illegalFunctionCall};

const Meaning& meaningOf(int errnoValue) {
    const auto* found =
        std::find_if(std::begin(meanings), std::end(meanings),
                     [&](const Meaning& row) { return row.errnoValue == errnoValue; });
    return found == std::end(meanings) ? otherwise : *found;
}

}  // namespace

int fileErrorFor(int errnoValue, FileOperation operation) {
    const Meaning& meaning = meaningOf(errnoValue);
    switch (operation) {
        case FileOperation::openForReading:
            return meaning.openForReading;
        case FileOperation::openForWriting:
            return meaning.openForWriting;
        case FileOperation::read:
        case FileOperation::write:
        case FileOperation::close:
            return meaning.openFileData;
    }
    return meaning.openFileData;
}

int printerWriteErrorFor(int errnoValue) {
    return meaningOf(errnoValue).printerWrite;
}

int processStartErrorFor(int errnoValue) {
    return meaningOf(errnoValue).processStart;
}

}  // namespace quillfern
