// The files of the browser's working directory. They live in memory for the run, and the page
// (web/storage.js) keeps each budget file in the browser's IndexedDB, read while the program
// starts (a file is opened only once that is done): a file is read afresh from there when it is
// opened, so that a save in another tab is what OPEN BUDGET reads and a recovery file another
// tab kept is not written over, and a file written is stored there before it takes the place of
// the old one, so that a browser that refuses it (storage full or blocked) fails the save as a
// full disk would, leaving the old file and no temporary one behind. Only the tab that holds the
// budget may store it; another tab's save is refused as a file locked by another program is.
#pragma once

#include "files/file_service.h"
#include "platform/os/posix_file_service.h"

namespace quillfern {

class BrowserFileService : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openNewFile(const std::string& name, CallSite site) override;
    // A browser's files have one directory, the working one: there is no other to keep them in.
    std::string stateDirectory(CallSite site) override;

  private:
    PosixFileService files_;
};

}  // namespace quillfern
