// A file the program opens for itself as a C++ stream (the key script, the screen dumps), with a
// close-on-exec descriptor, so that no print command or command interpreter inherits it. The
// standard streams cannot ask for that; the descriptor is opened here and handed to the stream.
#pragma once

#include <ext/stdio_filebuf.h>

#include <iostream>
#include <memory>
#include <string>

namespace quillfern {

class ProgramFile {
  public:
    enum class Mode { read, replace };

    // Opens `path` to be read, or created or emptied to be written: whether it could.
    bool open(const std::string& path, Mode mode);

    bool isOpen() const { return buffer_ != nullptr; }
    std::iostream& stream() { return stream_; }

  private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
    std::iostream stream_{nullptr};
};

}  // namespace quillfern
