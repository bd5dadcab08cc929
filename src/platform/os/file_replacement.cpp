#include "platform/os/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/os/file_mode.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

constexpr int maximumLinkHops = 40;
// The temporary name is the file's own name, a dot and the six characters mkostemp puts there.
constexpr std::string_view temporarySuffix = ".XXXXXX";
// Attempts at a temporary file that no other writer's clean-up took away before it was locked.
constexpr int temporaryAttempts = 8;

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

// Whether the system's protection of sticky directories lets this process follow the link
// `link` (its lstat in `linkStatus`): a link in a sticky directory anyone may write is followed
// only when it is the process's own or the directory owner's, since anybody else could have
// planted it to turn the write onto a file of the user's.
bool mayFollowLink(const std::string& link, const struct stat& linkStatus) {
    struct stat directory {};
    if (::stat(directoryOf(link).c_str(), &directory) != 0) return false;
    const bool sharedSticky = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH);
    if (!sharedSticky) return true;
    return linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == directory.st_uid;
}

}  // namespace

std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < maximumLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (!mayFollowLink(path, status)) return std::nullopt;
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

namespace {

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

// Removes the temporary files of `target` that writers killed part-way left behind: the process
// user's own regular files, each only once its lock shows that no running writer holds it.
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
// writer's clean-up may have taken it in the moment before the lock). -1 with errno on failure.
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
// either leaves the file the user's own, which is no reason to refuse the write.
void keepOwner(int descriptor, const struct stat& old) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) == 0) return;
    [[maybe_unused]] const int keptGroup = ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, ExistingFile existing,
                                 ReplacementErrors errors, CallSite site)
    : existing_(existing), errors_(errors) {
    const std::optional<std::string> target = followLinks(path);
    if (!target) fail(ReplacementStep::examine, EACCES, site);
    targetPath_ = *target;
    mode_t mode = newFileMode();
    std::optional<struct stat> old;
    struct stat status {};
    if (::stat(targetPath_.c_str(), &status) == 0) {
        if (existing_ == ExistingFile::keep) fail(ReplacementStep::examine, EEXIST, site);
        // A directory, a device, a FIFO: nothing a file can be put in place of and read back.
        if (!S_ISREG(status.st_mode)) fail(ReplacementStep::examine, EISDIR, site);
        // A file nobody may write is read-only, also for a user whom the system would let
        // through; the rename would otherwise replace it all the same.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            fail(ReplacementStep::examine, EACCES, site);
        }
        if (::access(targetPath_.c_str(), W_OK) != 0) fail(ReplacementStep::examine, errno, site);
        mode = status.st_mode & 07777;
        old = status;
    } else if (errno != ENOENT) {
        fail(ReplacementStep::examine, errno, site);
    }

    removeLeftovers(targetPath_);
    // A directory that takes no new name is refused, even where the file itself may be written:
    // writing over the old bytes in place could leave neither the old content nor the new one.
    descriptor_ = createLockedTemporary(targetPath_, temporaryPath_);
    if (descriptor_ < 0) fail(ReplacementStep::create, errno, site);
    // The owner first: a change of owner clears the set-id bits that the mode then puts back.
    if (old) keepOwner(descriptor_, *old);
    if (::fchmod(descriptor_, mode) != 0) {
        // A constructor that raises runs no destructor: the temporary file goes here.
        const int failure = errno;
        ::unlink(temporaryPath_.c_str());
        ::close(descriptor_);
        fail(ReplacementStep::create, failure, site);
    }
}

FileReplacement::~FileReplacement() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!placed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void FileReplacement::fail(ReplacementStep step, int errnoValue, CallSite site) const {
    raiseError(errors_(step, errnoValue), site);
}

void FileReplacement::write(std::string_view bytes, CallSite site) {
    if (const int failure = writeWhole(descriptor_, bytes)) {
        fail(ReplacementStep::write, failure, site);
    }
}

int FileReplacement::place() {
    if (existing_ == ExistingFile::replace) {
        return ::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0 ? 0 : errno;
    }
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, targetPath_.c_str(),
                    RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without that rename: a hard link is made only under a free name too.
    if (::link(temporaryPath_.c_str(), targetPath_.c_str()) == 0) {
        ::unlink(temporaryPath_.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK) return errno;
    // Nor hard links (the browser's file system): the name is looked at, then taken. Another
    // writer could take it in between only where this one program is the only writer there is.
    struct stat status {};
    if (::lstat(targetPath_.c_str(), &status) == 0) return EEXIST;
    return ::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0 ? 0 : errno;
}

void FileReplacement::commit(CallSite site) {
    // A full disk or a failing device may show only here, when the data reaches the disk.
    if (retryAfterSignals([&] { return ::fsync(descriptor_); }) != 0) {
        fail(ReplacementStep::finish, errno, site);
    }
    // Placed while still open and locked: a clean-up never sees it unlocked under its
    // temporary name.
    if (const int failure = place(); failure != 0) fail(ReplacementStep::place, failure, site);
    placed_ = true;
    const int descriptor = std::exchange(descriptor_, -1);
    if (const int failure = closeReporting(descriptor); failure != 0) {
        fail(ReplacementStep::finish, failure, site);
    }
    // The rename itself reaches the disk with the directory; the file is in place whether or
    // not that flush succeeds, so its failure is not the write's.
    const int directory =
        openRetrying(directoryOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

}  // namespace quillfern
