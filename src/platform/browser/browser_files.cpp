#include "platform/browser/browser_files.h"

#include <emscripten.h>

namespace quillfern {

namespace {

// Writes the working directory through to IndexedDB; resolves to 0 when it is stored.
EM_ASYNC_JS(int, pageStoreFiles, (), { return await Module.page.storeFiles(); });

// The page reads the working directory from IndexedDB while the program starts; a file is
// opened only once it is there.
EM_JS(int, pageFilesLoaded, (), { return Module.page.filesLoaded() ? 1 : 0; });
EM_ASYNC_JS(void, pageAwaitFiles, (), { await Module.page.filesReady(); });

void awaitFiles() {
    if (pageFilesLoaded() == 0) pageAwaitFiles();
}

class WrittenThroughFile : public OutputFile {
  public:
    explicit WrittenThroughFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

    void write(std::string_view bytes, CallSite site) override { file_->write(bytes, site); }

    // The file is in place in the working directory once committed; a browser that cannot
    // store it (storage full or refused) fails the save as a full disk would.
    void commit(CallSite site) override {
        file_->commit(site);
        if (pageStoreFiles() != 0) raiseError(diskFull, site);
    }

  private:
    std::unique_ptr<OutputFile> file_;
};

}  // namespace

std::unique_ptr<InputFile> BrowserFileService::openForReading(const std::string& name,
                                                              CallSite site) {
    awaitFiles();
    return files_.openForReading(name, site);
}

std::unique_ptr<OutputFile> BrowserFileService::openForWriting(const std::string& name,
                                                               CallSite site) {
    awaitFiles();
    return std::make_unique<WrittenThroughFile>(files_.openForWriting(name, site));
}

}  // namespace quillfern
