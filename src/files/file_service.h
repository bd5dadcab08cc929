// The operating system's file service as the program uses it, by name in the current directory.
// FileChannel goes through this seam so that tests can put fakes in its place that refuse or fail
// on demand; the real one is in platform/. Every refusal is raised as its numbered error.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/run_time_error.h"

namespace quillfern {

class InputFile {
  public:
    virtual ~InputFile() = default;
    // Up to `size` bytes into `buffer`; 0 at the end of the file.
    virtual std::size_t read(char* buffer, std::size_t size, CallSite site) = 0;
};

// A file being written. Nothing of it replaces the file of that name until commit: a file
// dropped before then (a save that failed or was abandoned) leaves the old file as it was and
// nothing of the new one behind.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // Writes all of `bytes`; a disk that takes fewer raises Disk full.
    virtual void write(std::string_view bytes, CallSite site) = 0;
    // Flushes what was written to the disk and puts it in place of the old file in one step.
    virtual void commit(CallSite site) = 0;
};

class FileService {
  public:
    virtual ~FileService() = default;
    // An existing file; a missing one raises File not found.
    virtual std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) = 0;
    // A new content for the file, replacing what it holds once committed. A file that may not
    // be written (read-only, or a directory) is refused here, before anything is written.
    virtual std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) = 0;
    // A new file that never takes the place of another: a name already taken raises File already
    // exists (58), here or, when another writer took it meanwhile, at commit.
    virtual std::unique_ptr<OutputFile> openNewFile(const std::string& name, CallSite site) = 0;
    // The user's own directory for what the program keeps outside the current directory (a
    // recovery file the current directory refused), made if it is missing; its path. Raises the
    // error of the refusal when there is none to be had.
    virtual std::string stateDirectory(CallSite site) = 0;
};

}  // namespace quillfern
