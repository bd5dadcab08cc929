#include "platform/os/posix_file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/os/os_errors.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

constexpr int maximumLinkHops = 40;

[[noreturn]] void raiseFileError(int errnoValue, FileOperation operation, CallSite site) {
    raiseError(fileErrorFor(errnoValue, operation), site);
}

class PosixInputFile : public InputFile {
  public:
    explicit PosixInputFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixInputFile() override { ::close(descriptor_); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    std::size_t read(char* buffer, std::size_t size, CallSite site) override {
        const ssize_t count = readRetrying(descriptor_, buffer, size);
        if (count < 0) raiseFileError(errno, FileOperation::read, site);
        return static_cast<std::size_t>(count);
    }

  private:
    int descriptor_;
};

// Writes every byte of `bytes` to `descriptor`; a disk that takes none is full.
void writeAll(int descriptor, std::string_view bytes, CallSite site) {
    while (!bytes.empty()) {
        const ssize_t written = writeRetrying(descriptor, bytes.data(), bytes.size());
        if (written < 0) raiseFileError(errno, FileOperation::write, site);
        if (written == 0) raiseError(diskFull, site);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A file written through its descriptor, which it owns.
class DescriptorOutputFile : public OutputFile {
  public:
    explicit DescriptorOutputFile(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorOutputFile() override {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    DescriptorOutputFile(const DescriptorOutputFile&) = delete;
    DescriptorOutputFile& operator=(const DescriptorOutputFile&) = delete;

    void write(std::string_view bytes, CallSite site) override {
        writeAll(descriptor_, bytes, site);
    }

  protected:
    int descriptor() const { return descriptor_; }
    // The close that writes out the rest: its failure is the file's.
    void closeDescriptor(CallSite site) {
        const int descriptor = std::exchange(descriptor_, -1);
        if (const int failure = closeReporting(descriptor); failure != 0) {
            raiseFileError(failure, FileOperation::close, site);
        }
    }

  private:
    int descriptor_;
};

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The new content of a regular file, under a temporary name until commit renames it in place.
class ReplacingOutputFile : public DescriptorOutputFile {
  public:
    ReplacingOutputFile(int descriptor, std::string temporaryPath, std::string targetPath)
        : DescriptorOutputFile(descriptor),
          temporaryPath_(std::move(temporaryPath)),
          targetPath_(std::move(targetPath)) {}
    ~ReplacingOutputFile() override {
        if (!committed_) ::unlink(temporaryPath_.c_str());
    }

    void commit(CallSite site) override {
        // A full disk or a failing device may show only here, when the data reaches the disk.
        if (retryAfterSignals([&] { return ::fsync(descriptor()); }) != 0)
            raiseFileError(errno, FileOperation::close, site);
        closeDescriptor(site);
        if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
            raiseFileError(errno, FileOperation::close, site);
        }
        committed_ = true;
        // The rename itself reaches the disk with the directory; the file is in place whether
        // or not that flush succeeds, so its failure is not the save's.
        const int directory =
            openRetrying(directoryOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            ::fsync(directory);
            ::close(directory);
        }
    }

  private:
    std::string temporaryPath_;
    std::string targetPath_;
    bool committed_ = false;
};

// A name that is not a regular file (a device, a pipe) is written where it stands: renaming
// over it would replace the device node instead of writing to it. So is a file in a directory
// that takes no new name beside it.
class InPlaceOutputFile : public DescriptorOutputFile {
  public:
    using DescriptorOutputFile::DescriptorOutputFile;
    void commit(CallSite site) override { closeDescriptor(site); }
};

std::unique_ptr<OutputFile> openInPlace(const std::string& target, int flags, CallSite site) {
    const int descriptor = openRetrying(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | flags);
    if (descriptor < 0) raiseFileError(errno, FileOperation::openForWriting, site);
    return std::make_unique<InPlaceOutputFile>(descriptor);
}

// The file a name finally stands for, following symbolic links (also one whose target does not
// exist yet, which the save then creates).
std::string resolveLinks(std::string path) {
    for (int hop = 0; hop < maximumLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return path;
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) {
            target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    return path;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

std::unique_ptr<InputFile> PosixFileService::openForReading(const std::string& name,
                                                            CallSite site) {
    const int descriptor = openRetrying(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) raiseFileError(errno, FileOperation::openForReading, site);
    auto file = std::make_unique<PosixInputFile>(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        raiseFileError(EISDIR, FileOperation::openForReading, site);
    }
    return file;
}

std::unique_ptr<OutputFile> PosixFileService::openForWriting(const std::string& name,
                                                             CallSite site) {
    const std::string target = resolveLinks(name);
    mode_t mode = 0666 & ~currentUmask();
    bool fileStands = false;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) raiseFileError(EISDIR, FileOperation::openForWriting, site);
        if (!S_ISREG(status.st_mode)) return openInPlace(target, O_NOCTTY, site);
        // A file nobody may write is read-only, also for a user whom the system would let
        // through; the rename would otherwise replace it all the same.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            raiseFileError(EACCES, FileOperation::openForWriting, site);
        }
        if (::access(target.c_str(), W_OK) != 0) {
            raiseFileError(errno, FileOperation::openForWriting, site);
        }
        mode = status.st_mode & 07777;
        fileStands = true;
    } else if (errno != ENOENT) {
        raiseFileError(errno, FileOperation::openForWriting, site);
    }

    std::string temporaryPath = target + ".XXXXXX";
    const int descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (descriptor < 0) {
        // A directory that takes no new name may still hold a file the user may write: then the
        // save goes into that file where it stands, the one way left to make it.
        if ((errno == EACCES || errno == EPERM) && fileStands) return openInPlace(target, 0, site);
        raiseFileError(errno, FileOperation::openForWriting, site);
    }
    auto file = std::make_unique<ReplacingOutputFile>(descriptor, temporaryPath, target);
    if (::fchmod(descriptor, mode) != 0) raiseFileError(errno, FileOperation::openForWriting, site);
    return file;
}

}  // namespace quillfern
