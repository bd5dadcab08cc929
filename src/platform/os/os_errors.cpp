#include "platform/os/os_errors.h"

#include <cerrno>

#include "console/run_time_error.h"

namespace quillfern {

int fileErrorFor(int errnoValue, FileOperation operation) {
    switch (errnoValue) {
        case ENOENT:
            // The program names its files without a directory, so a missing name is the file
            // itself when it is read; when it is created only a directory can be missing.
            return operation == FileOperation::openForReading ? fileNotFound : pathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return pathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return pathFileAccessError;
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            // A write-protected disk, and a file another program holds locked or busy.
            return permissionDenied;
        case ENOSPC:
        case EDQUOT:
            // No room (or no quota left) for a new name when the file is created means it cannot
            // be created, as in a full directory; once it exists, no room for its bytes is a
            // full disk.
            return operation == FileOperation::openForWriting ? tooManyFiles : diskFull;
        case EFBIG:
            return diskFull;
        case EMFILE:
        case ENFILE:
            // Without a free handle a file to be read is not found, one to be written cannot be
            // created.
            return operation == FileOperation::openForReading ? fileNotFound : tooManyFiles;
        case ENOMEM:
            return outOfMemory;
        default:
            return deviceIoError;
    }
}

}  // namespace quillfern
