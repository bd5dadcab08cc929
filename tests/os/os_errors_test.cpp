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

// The same refusals, for a file and for a printer: "no space" is a full disk or the paper gone,
// a call that would block is a locked file or a printer not ready.
TEST(OsErrors, OneRefusalMeansWhatTheCallWasDoing) {
    struct {
        int errnoValue;
        int file;
        int printer;
    } const cases[] = {
        {ENOSPC, diskFull, outOfPaper},
        {EAGAIN, permissionDenied, deviceTimeout},
        {EBUSY, permissionDenied, deviceTimeout},
        {EACCES, pathFileAccessError, deviceUnavailable},
        {EROFS, permissionDenied, deviceUnavailable},
        {EIO, deviceIoError, deviceIoError},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fileErrorFor(testCase.errnoValue, FileOperation::write), testCase.file)
            << "errno " << testCase.errnoValue;
        EXPECT_EQ(printerWriteErrorFor(testCase.errnoValue), testCase.printer)
            << "errno " << testCase.errnoValue;
    }
}

TEST(OsErrors, AProcessThatCannotStart) {
    struct {
        int errnoValue;
        int expected;
    } const cases[] = {
        {ENOMEM, outOfMemory},          // no memory for it
        {EAGAIN, outOfMemory},          // no process left to have
        {ENOENT, illegalFunctionCall},  // no such program
        {EACCES, illegalFunctionCall},  // not one that may run
        {EMFILE, illegalFunctionCall},  // no handle for its pipe
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(processStartErrorFor(testCase.errnoValue), testCase.expected)
            << "errno " << testCase.errnoValue;
    }
}

}  // namespace
}  // namespace quillfern
