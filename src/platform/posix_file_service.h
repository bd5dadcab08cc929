// The operating system's file service, by name in the current directory.
#pragma once

#include "files/file_service.h"

namespace quillfern {

class PosixFileService : public FileService {
public:
    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override;
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override;
};

}  // namespace quillfern
