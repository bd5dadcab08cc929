// The files of the browser's working directory. It lies in the browser's IndexedDB (the page
// mounts it before the run and reads it while the program starts; a file is opened only once it
// is read), and every file written in it is written through to IndexedDB as
// soon as it is complete, so that a budget saved is there after a reload or on a later visit.
#pragma once

#include "files/file_service.h"
#include "platform/os/posix_file_service.h"

namespace quillfern {

class BrowserFileService : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;

  private:
    PosixFileService files_;
};

}  // namespace quillfern
