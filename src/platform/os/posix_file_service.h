// The operating system's file service, by name in the current directory.
//
// A file opened for writing is written beside the old one under a temporary name in the same
// directory, flushed to the disk and renamed over the old one only when it is complete, so that a
// save that fails part-way (a full disk) leaves the previous file whole and nothing else behind.
// The new file keeps the old one's permission bits; a symbolic link is followed and its target is
// replaced. A file that may not be written (no write permission at all, a directory) is refused
// before anything is written, as it would be refused if it were written in place.
#pragma once

#include "files/file_service.h"

namespace quillfern {

class PosixFileService : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;
};

}  // namespace quillfern
