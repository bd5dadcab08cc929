// System calls asked again when a signal interrupted them. The program takes signals (a resize,
// Ctrl+Break, a child's end) at any moment, and a call cut short by one has failed at nothing:
// it is made again, here, by one rule, rather than by a loop beside every call.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace quillfern {

// Makes `call` until it gives anything but -1 with errno EINTR, and gives that result.
template <typename Call>
auto retryAfterSignals(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

inline int openRetrying(const char* path, int flags, mode_t mode = 0) {
    return retryAfterSignals([&] { return ::open(path, flags, mode); });
}

inline ssize_t readRetrying(int descriptor, void* buffer, std::size_t size) {
    return retryAfterSignals([&] { return ::read(descriptor, buffer, size); });
}

inline ssize_t writeRetrying(int descriptor, const void* bytes, std::size_t size) {
    return retryAfterSignals([&] { return ::write(descriptor, bytes, size); });
}

// Writes every byte of `bytes`: 0, or the error number of the write that failed. A write that
// takes nothing is a device that is full.
inline int writeWhole(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = writeRetrying(descriptor, bytes.data(), bytes.size());
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

inline pid_t waitRetrying(pid_t child, int* status) {
    return retryAfterSignals([&] { return ::waitpid(child, status, 0); });
}

// Closes `descriptor`: 0, or the error number of a close that failed. A close that a signal
// interrupted has closed the descriptor all the same on this system, and is not made again (the
// number may by then belong to another file).
inline int closeReporting(int descriptor) {
    if (::close(descriptor) == 0 || errno == EINTR) return 0;
    return errno;
}

}  // namespace quillfern
