#include "platform/os/file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/budget_file.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

// The mask as the process's status file gives it: reading it changes nothing, so no other thread
// can ever create a file under a mask of 0 in between. Nothing when the file has no such line.
bool umaskFromStatus(mode_t& mask) {
    const int descriptor = openRetrying("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    char text[4096];
    const ssize_t count = readRetrying(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    if (count <= 0) return false;
    text[count] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (line == nullptr) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(line + std::strlen("\nUmask:"), &end, 8);
    if (end == line + std::strlen("\nUmask:")) return false;
    mask = static_cast<mode_t>(value & 0777);
    return true;
}

// The process's file mode creation mask, read without changing it where the system allows.
mode_t currentUmask() {
    mode_t mask = 0;
    if (umaskFromStatus(mask)) return mask;
    mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

mode_t newFileMode() {
    constexpr mode_t readWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    struct stat budget {};
    if (::stat(budgetFileName, &budget) == 0 && S_ISREG(budget.st_mode)) {
        return S_IRUSR | S_IWUSR | (budget.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    }
    return readWrite & ~currentUmask();
}

int openOrCreate(const std::string& path, int flags) {
    const mode_t mode = newFileMode();
    const int made = openRetrying(path.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (made >= 0) {
        ::fchmod(made, mode);
        return made;
    }
    if (errno != EEXIST) return -1;
    return openRetrying(path.c_str(), flags, 0666);
}

}  // namespace quillfern
