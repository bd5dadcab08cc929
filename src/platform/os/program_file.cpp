#include "platform/os/program_file.h"

#include <fcntl.h>

#include "platform/os/system_call.h"

namespace quillfern {

bool ProgramFile::open(const std::string& path, Mode mode) {
    const int flags = mode == Mode::read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    const int descriptor = openRetrying(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return false;
    const std::ios::openmode streamMode =
        (mode == Mode::read ? std::ios::in : std::ios::out) | std::ios::binary;
    // The buffer owns the descriptor and closes it with itself.
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, streamMode);
    stream_.rdbuf(buffer_.get());
    return true;
}

}  // namespace quillfern
