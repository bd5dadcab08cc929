// A file the program opens for itself (the key script, the screen dumps), with a close-on-exec
// descriptor, so that no print command or command interpreter inherits it. Both are read and
// written through the descriptor rather than a C++ stream: the first C++ stream of a process
// costs its start about a quarter of a millisecond (the library's locale and facets are made).
#pragma once

#include <string>

namespace quillfern {

class ProgramFile {
  public:
    enum class Mode { read, replace };

    ProgramFile() = default;
    ~ProgramFile();
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    // Opens `path` to be read, or created or emptied to be written: whether it could.
    bool open(const std::string& path, Mode mode);

    bool isOpen() const { return descriptor_ >= 0; }
    // The open file's descriptor, closed with this.
    int descriptor() const { return descriptor_; }

  private:
    int descriptor_ = -1;
};

// What a start-up message adds when a descriptor the program needs for itself (a file of its own,
// the signal pipe) could not be had because none was left: the limit is the reason, not the
// file. "" for any other `errnoValue`.
std::string descriptorShortage(int errnoValue);

}  // namespace quillfern
