// The one table from the system's error numbers to the numbered errors.
#include "platform/os/os_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/run_time_error.h"

namespace quillfern {
namespace {

struct ErrnoCase {
    int errnoValue;
    FileOperation operation;
    int expected;
};

TEST(OsErrors, EachRefusalBecomesItsNumberedError) {
    const ErrnoCase cases[] = {
        // The program names files without a directory: a missing name is the file when reading,
        // and can only be a missing directory when creating.
        {ENOENT, FileOperation::openForReading, fileNotFound},
        {ENOENT, FileOperation::openForWriting, pathNotFound},
        {ENOTDIR, FileOperation::openForReading, pathNotFound},
        {ELOOP, FileOperation::openForWriting, pathNotFound},
        {EACCES, FileOperation::openForReading, pathFileAccessError},
        {EACCES, FileOperation::openForWriting, pathFileAccessError},
        {EPERM, FileOperation::openForWriting, pathFileAccessError},
        {EISDIR, FileOperation::openForWriting, pathFileAccessError},
        {EROFS, FileOperation::openForWriting, permissionDenied},
        {ETXTBSY, FileOperation::openForWriting, permissionDenied},
        {EWOULDBLOCK, FileOperation::openForWriting, permissionDenied},
        {ENOSPC, FileOperation::write, diskFull},
        {ENOSPC, FileOperation::close, diskFull},
        {EDQUOT, FileOperation::write, diskFull},
        {EFBIG, FileOperation::write, diskFull},
        {EMFILE, FileOperation::openForWriting, tooManyFiles},
        // Without a free handle a file to be read counts as not found; a full directory makes a
        // new file impossible, which is Too many files rather than a full disk.
        {ENFILE, FileOperation::openForReading, fileNotFound},
        {EMFILE, FileOperation::openForReading, fileNotFound},
        {ENOSPC, FileOperation::openForWriting, tooManyFiles},
        // A quota that allows no new file refuses the creation itself: nothing was written, so
        // it is not a full disk.
        {EDQUOT, FileOperation::openForWriting, tooManyFiles},
        {ENOMEM, FileOperation::openForReading, outOfMemory},
        {EIO, FileOperation::read, deviceIoError},
        {EIO, FileOperation::close, deviceIoError},
        {ENXIO, FileOperation::openForReading, deviceIoError},
    };
    for (const ErrnoCase& testCase : cases) {
        EXPECT_EQ(fileErrorFor(testCase.errnoValue, testCase.operation), testCase.expected)
            << "errno " << testCase.errnoValue << ", operation "
            << static_cast<int>(testCase.operation);
    }
}

}  // namespace
}  // namespace quillfern
