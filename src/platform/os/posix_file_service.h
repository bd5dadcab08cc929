// The operating system's file service, by name in the current directory.
//
// A file opened for writing is written beside the old one under a temporary name in the same
// directory, locked while it is written, flushed to the disk and renamed over the old one only
// when it is complete, so that a save that fails or is killed at any moment leaves either the
// previous file or the new one, whole. A directory that takes no new name beside the file is
// refused rather than written in place, since nothing else keeps that promise. Before each save
// the user's own temporary files that a killed save left behind, and that no running save holds,
// are removed. The new file keeps the old one's permission bits, and its owner and group where
// the process may set them.
//
// Only regular files are read or written: a device, a FIFO or a socket under the file's name is
// refused before anything is opened or written. A symbolic link is followed and its target
// replaced, but only where the system's protection of sticky directories would follow it: a link
// that another user planted in a sticky directory anyone may write is refused.
#pragma once

#include "files/file_service.h"

namespace quillfern {

class PosixFileService : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;
};

}  // namespace quillfern
