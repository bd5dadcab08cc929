#include "platform/browser/browser_files.h"

#include <emscripten.h>

#include <string>

namespace quillfern {

namespace {

// The page's answers to a store (web/storage.js); any other is the browser's refusal.
constexpr int stored = 0;
constexpr int heldElsewhere = 2;

// The page reads the working directory from IndexedDB while the program starts; a file is
// opened only once it is there.
EM_JS(int, pageFilesLoaded, (), { return Module.page.filesLoaded() ? 1 : 0; });
EM_ASYNC_JS(void, pageAwaitFiles, (), { await Module.page.filesReady(); });

void awaitFiles() {
    if (pageFilesLoaded() == 0) pageAwaitFiles();
}

// Stores the bytes of the file `name` in the browser; resolves to one of the answers above. The
// page always answers, also when the browser never does (it then takes the store as refused).
EM_ASYNC_JS(int, pageStoreFile, (const char* name, const char* bytes, int size), {
    return await Module.storage.storeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// Puts the stored copy of the file `name`, when the browser has one, in the working directory.
EM_ASYNC_JS(void, pageRefreshFile, (const char* name),
            { await Module.storage.refreshFile(UTF8ToString(name)); });

// Collects what is written as well, so that the whole file can be stored in one step.
class StoredOutputFile : public OutputFile {
  public:
    StoredOutputFile(std::string name, std::unique_ptr<OutputFile> file)
        : name_(std::move(name)), file_(std::move(file)) {}

    void write(std::string_view bytes, CallSite site) override {
        file_->write(bytes, site);
        bytes_.append(bytes);
    }

    // Stored first, then put in place: a refused store drops the file written, temporary name
    // and all, and the working directory keeps the old one, as the browser does.
    void commit(CallSite site) override {
        const int answer =
            pageStoreFile(name_.c_str(), bytes_.data(), static_cast<int>(bytes_.size()));
        if (answer == heldElsewhere) raiseError(permissionDenied, site);
        if (answer != stored) raiseError(diskFull, site);
        file_->commit(site);
    }

  private:
    std::string name_;
    std::unique_ptr<OutputFile> file_;
    std::string bytes_;
};

}  // namespace

std::unique_ptr<InputFile> BrowserFileService::openForReading(const std::string& name,
                                                              CallSite site) {
    awaitFiles();
    pageRefreshFile(name.c_str());
    return files_.openForReading(name, site);
}

std::unique_ptr<OutputFile> BrowserFileService::openForWriting(const std::string& name,
                                                               CallSite site) {
    awaitFiles();
    return std::make_unique<StoredOutputFile>(name, files_.openForWriting(name, site));
}

std::unique_ptr<OutputFile> BrowserFileService::openNewFile(const std::string& name,
                                                            CallSite site) {
    awaitFiles();
    // A file another tab stored since this one read the directory takes the name as well.
    pageRefreshFile(name.c_str());
    return std::make_unique<StoredOutputFile>(name, files_.openNewFile(name, site));
}

std::string BrowserFileService::stateDirectory(CallSite site) {
    raiseError(pathNotFound, site);
}

}  // namespace quillfern
