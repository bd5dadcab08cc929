#include "platform/os/program_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/os/system_call.h"

namespace quillfern {

ProgramFile::~ProgramFile() {
    if (descriptor_ >= 0) closeReporting(descriptor_);
}

bool ProgramFile::open(const std::string& path, Mode mode) {
    const int flags = mode == Mode::read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    descriptor_ = openRetrying(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    return descriptor_ >= 0;
}

std::string descriptorShortage(int errnoValue) {
    if (errnoValue == EMFILE)
        return ": too many open files (the limit on open files, ulimit -n, is too low)";
    if (errnoValue == ENFILE) return ": the system has too many open files";
    return "";
}

}  // namespace quillfern
