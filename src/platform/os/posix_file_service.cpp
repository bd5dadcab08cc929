#include "platform/os/posix_file_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/os/host_signals.h"
#include "platform/os/os_errors.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

constexpr int maximumLinkHops = 40;
// The temporary name is the file's own name, a dot and the six characters mkostemp puts there.
constexpr std::string_view temporarySuffix = ".XXXXXX";
// Attempts at a temporary file that no other save's clean-up took away before it was locked.
constexpr int temporaryAttempts = 8;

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
        // A very long file (a run of blanks or NUL bytes) takes a while; a request to end is
        // answered between blocks.
        throwIfInterrupted();
        const ssize_t count = readRetrying(descriptor_, buffer, size);
        if (count < 0) raiseFileError(errno, FileOperation::read, site);
        return static_cast<std::size_t>(count);
    }

  private:
    int descriptor_;
};

// Writes every byte of `bytes` to `descriptor`; a disk that takes none is full (ENOSPC).
void writeAll(int descriptor, std::string_view bytes, CallSite site) {
    if (const int failure = writeWhole(descriptor, bytes)) {
        raiseFileError(failure, FileOperation::write, site);
    }
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new content of a regular file, under a temporary name until commit renames it in place.
// The temporary file is locked for as long as it is open, so that another save's clean-up
// leaves it alone.
class ReplacingOutputFile : public OutputFile {
  public:
    ReplacingOutputFile(int descriptor, std::string temporaryPath, std::string targetPath)
        : descriptor_(descriptor),
          temporaryPath_(std::move(temporaryPath)),
          targetPath_(std::move(targetPath)) {}
    ~ReplacingOutputFile() override {
        if (!committed_) ::unlink(temporaryPath_.c_str());
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    ReplacingOutputFile(const ReplacingOutputFile&) = delete;
    ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

    void write(std::string_view bytes, CallSite site) override {
        writeAll(descriptor_, bytes, site);
    }

    void commit(CallSite site) override {
        // A full disk or a failing device may show only here, when the data reaches the disk.
        if (retryAfterSignals([&] { return ::fsync(descriptor_); }) != 0) {
            raiseFileError(errno, FileOperation::close, site);
        }
        // Renamed while still open and locked: a clean-up never sees it unlocked under its
        // temporary name.
        if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
            raiseFileError(errno, FileOperation::close, site);
        }
        committed_ = true;
        const int descriptor = std::exchange(descriptor_, -1);
        if (const int failure = closeReporting(descriptor); failure != 0) {
            raiseFileError(failure, FileOperation::close, site);
        }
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
    int descriptor_;
    std::string temporaryPath_;
    std::string targetPath_;
    bool committed_ = false;
};

// Whether the system's protection of sticky directories lets this process follow the link
// `link` (its lstat in `linkStatus`): a link in a sticky directory anyone may write is followed
// only when it is the process's own or the directory owner's, since anybody else could have
// planted it to turn the save onto a file of the user's.
bool mayFollowLink(const std::string& link, const struct stat& linkStatus) {
    struct stat directory {};
    if (::stat(directoryOf(link).c_str(), &directory) != 0) return false;
    const bool sharedSticky = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH);
    if (!sharedSticky) return true;
    return linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == directory.st_uid;
}

// The file a name finally stands for, following symbolic links (also one whose target does not
// exist yet, which the save then creates). A link the process may not follow is refused.
std::string resolveLinks(std::string path, CallSite site) {
    for (int hop = 0; hop < maximumLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (!mayFollowLink(path, status)) raiseError(pathFileAccessError, site);
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return path;
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) {
            target.insert(0, path, 0, slash + 1);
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

bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName) {
    if (candidate.size() != fileName.size() + temporarySuffix.size()) return false;
    if (candidate.substr(0, fileName.size()) != fileName) return false;
    if (candidate[fileName.size()] != '.') return false;
    for (const char character : candidate.substr(fileName.size() + 1)) {
        const bool letterOrDigit = (character >= 'A' && character <= 'Z') ||
                                   (character >= 'a' && character <= 'z') ||
                                   (character >= '0' && character <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

// Removes the temporary files of `target` that saves killed part-way left behind: the process
// user's own regular files, each only once its lock shows that no running save holds it.
void removeLeftovers(const std::string& target) {
    DIR* directory = ::opendir(directoryOf(target).c_str());
    if (directory == nullptr) return;
    const int directoryDescriptor = ::dirfd(directory);
    const std::string fileName = fileNameOf(target);
    while (const dirent* entry = ::readdir(directory)) {
        if (!isTemporaryNameOf(entry->d_name, fileName)) continue;
        const int descriptor = ::openat(directoryDescriptor, entry->d_name,
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(directoryDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(directoryDescriptor, entry->d_name, 0);
        }
        ::close(descriptor);
    }
    ::closedir(directory);
}

// A new temporary file beside `target`, locked, and still under its name once locked (another
// save's clean-up may have taken it in the moment before the lock). -1 with errno on failure.
int createLockedTemporary(const std::string& target, std::string& temporaryPath) {
    for (int attempt = 0; attempt < temporaryAttempts; ++attempt) {
        temporaryPath = target + std::string(temporarySuffix);
        const int descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
        if (descriptor < 0) return -1;
        struct stat opened {};
        struct stat named {};
        if (::flock(descriptor, LOCK_EX) == 0 && ::fstat(descriptor, &opened) == 0 &&
            ::lstat(temporaryPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            return descriptor;
        }
        ::close(descriptor);
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the old one's owner and group, as far as the process may: a user who may
// not give a file away may still give it one of the user's own groups. A group it may not give
// either leaves the file the user's own, which is no reason to refuse the save.
void keepOwner(int descriptor, const struct stat& old) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) == 0) return;
    [[maybe_unused]] const int keptGroup = ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

std::unique_ptr<InputFile> PosixFileService::openForReading(const std::string& name,
                                                            CallSite site) {
    const std::string target = resolveLinks(name, site);
    // Checked before the open, which would wait for a writer on a FIFO and may do something on
    // a device; the descriptor is checked again, for a name changed in between.
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        raiseFileError(errno, FileOperation::openForReading, site);
    }
    if (!S_ISREG(status.st_mode)) raiseError(pathFileAccessError, site);
    const int descriptor =
        openRetrying(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) raiseFileError(errno, FileOperation::openForReading, site);
    auto file = std::make_unique<PosixInputFile>(descriptor);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        raiseError(pathFileAccessError, site);
    }
    return file;
}

std::unique_ptr<OutputFile> PosixFileService::openForWriting(const std::string& name,
                                                             CallSite site) {
    const std::string target = resolveLinks(name, site);
    mode_t mode = 0666 & ~currentUmask();
    std::optional<struct stat> old;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        // A directory, a device, a FIFO: nothing a budget can be saved into and read back.
        if (!S_ISREG(status.st_mode)) raiseError(pathFileAccessError, site);
        // A file nobody may write is read-only, also for a user whom the system would let
        // through; the rename would otherwise replace it all the same.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            raiseFileError(EACCES, FileOperation::openForWriting, site);
        }
        if (::access(target.c_str(), W_OK) != 0) {
            raiseFileError(errno, FileOperation::openForWriting, site);
        }
        mode = status.st_mode & 07777;
        old = status;
    } else if (errno != ENOENT) {
        raiseFileError(errno, FileOperation::openForWriting, site);
    }

    removeLeftovers(target);
    // A directory that takes no new name is refused, even where the file itself may be written:
    // writing over the old bytes in place could leave neither the old budget nor the new one.
    std::string temporaryPath;
    const int descriptor = createLockedTemporary(target, temporaryPath);
    if (descriptor < 0) raiseFileError(errno, FileOperation::openForWriting, site);
    auto file = std::make_unique<ReplacingOutputFile>(descriptor, temporaryPath, target);
    // The owner first: a change of owner clears the set-id bits that the mode then puts back.
    if (old) keepOwner(descriptor, *old);
    if (::fchmod(descriptor, mode) != 0) raiseFileError(errno, FileOperation::openForWriting, site);
    return file;
}

}  // namespace quillfern
