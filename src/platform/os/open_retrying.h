// Opening a path with open(2), asked again when a signal interrupted it, for every file and
// device the program opens.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace quillfern {

inline int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int descriptor;
    do {
        descriptor = ::open(path, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace quillfern
