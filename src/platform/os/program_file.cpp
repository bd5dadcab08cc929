#include "platform/os/program_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/os/file_mode.h"
#include "platform/os/system_call.h"

namespace quillfern {

ProgramFile::~ProgramFile() {
    if (descriptor_ >= 0) closeReporting(descriptor_);
}

bool ProgramFile::open(const std::string& path, Mode mode) {
    constexpr int common = O_CLOEXEC | O_NOCTTY;
    if (mode == Mode::read) {
        descriptor_ = openRetrying(path.c_str(), O_RDONLY | common);
        return descriptor_ >= 0;
    }
    // A dump shows the budget too: made new, it is no more open to other users than BUDGET.DAT.
    descriptor_ = openOrCreate(path, O_WRONLY | O_TRUNC | common);
    return descriptor_ >= 0;
}

std::string descriptorShortage(int errnoValue) {
    if (errnoValue == EMFILE)
        return ": too many open files (the limit on open files, ulimit -n, is too low)";
    if (errnoValue == ENFILE) return ": the system has too many open files";
    return "";
}

}  // namespace quillfern
