#include "platform/os/posix_file_service.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/os/file_replacement.h"
#include "platform/os/host_signals.h"
#include "platform/os/os_errors.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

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

// The numbered errors of a file being written, by the step of its replacement that failed. A
// name already taken by a file that must be kept is File already exists, at any step.
int writingErrorFor(ReplacementStep step, int errnoValue) {
    if (errnoValue == EEXIST &&
        (step == ReplacementStep::examine || step == ReplacementStep::place)) {
        return fileAlreadyExists;
    }
    switch (step) {
        case ReplacementStep::examine:
        case ReplacementStep::create:
            return fileErrorFor(errnoValue, FileOperation::openForWriting);
        case ReplacementStep::write:
            return fileErrorFor(errnoValue, FileOperation::write);
        case ReplacementStep::finish:
        case ReplacementStep::place:
            break;
    }
    return fileErrorFor(errnoValue, FileOperation::close);
}

// The new content of a file, under a temporary name until commit puts it in place.
class ReplacingOutputFile : public OutputFile {
  public:
    ReplacingOutputFile(const std::string& name, ExistingFile existing, CallSite site)
        : replacement_(name, existing, writingErrorFor, site) {}

    void write(std::string_view bytes, CallSite site) override { replacement_.write(bytes, site); }
    void commit(CallSite site) override { replacement_.commit(site); }

  private:
    FileReplacement replacement_;
};

// Makes `path` a directory, with its missing parents, each made here only for the user
// (rwx------): 0, or the error number.
int makeUserDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), S_IRWXU) == 0) {
            // The umask could have taken bits from it.
            ::chmod(part.c_str(), S_IRWXU);
        } else if (errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

// The user's home directory: $HOME when it names one, else the password database's.
std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::unique_ptr<InputFile> PosixFileService::openForReading(const std::string& name,
                                                            CallSite site) {
    const std::optional<std::string> followed = followLinks(name);
    if (!followed) raiseError(pathFileAccessError, site);
    const std::string& target = *followed;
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
    return std::make_unique<ReplacingOutputFile>(name, ExistingFile::replace, site);
}

std::unique_ptr<OutputFile> PosixFileService::openNewFile(const std::string& name, CallSite site) {
    return std::make_unique<ReplacingOutputFile>(name, ExistingFile::keep, site);
}

std::string PosixFileService::stateDirectory(CallSite site) {
    // A relative XDG_STATE_HOME is not one to use, by the base directory rules.
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const std::string home = homeDirectory();
        if (home.empty()) raiseError(pathNotFound, site);
        base = home + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string directory = base + "/quillfern";
    if (const int failure = makeUserDirectories(directory); failure != 0) {
        raiseFileError(failure, FileOperation::openForWriting, site);
    }
    return directory;
}

}  // namespace quillfern
