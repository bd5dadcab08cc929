// The operating system's file service, by name in the current directory.
//
// A file opened for writing goes through the one safe replacement of file_replacement.h: a save
// that fails or is killed at any moment leaves either the previous file or the new one, whole; a
// replaced file keeps its mode and owner, a new one takes BUDGET.DAT's permission bits. A new
// file that must not replace one (openNewFile) is put in place only under a free name.
//
// Only regular files are read or written: a device, a FIFO or a socket under the file's name is
// refused before anything is opened or written. A symbolic link is followed, but only where the
// system's protection of sticky directories would follow it.
#pragma once

#include "files/file_service.h"

namespace quillfern {

class PosixFileService : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openNewFile(const std::string& name, CallSite site) override;
    // $XDG_STATE_HOME/quillfern, or ~/.local/state/quillfern, made rwx------ where missing.
    std::string stateDirectory(CallSite site) override;
};

}  // namespace quillfern
