/*
 * Answers every open request with an error raised at the caller's site: file not found for
 * reading, path/file access for writing.
 */
#include "platform/posix_file_service.h"

namespace quillfern {

// Not built yet.
std::unique_ptr<InputFile> PosixFileService::openForReading(const std::string&, CallSite site) {
    raiseError(fileNotFound, site);
}
std::unique_ptr<OutputFile> PosixFileService::openForWriting(const std::string&, CallSite site) {
    raiseError(pathFileAccessError, site);
}

}  // namespace quillfern
