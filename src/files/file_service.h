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

class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void write(std::string_view bytes, CallSite site) = 0;
    // Writes out, flushes to disk and puts the file in place of the old one.
    virtual void commit(CallSite site) = 0;
};

class FileService {
public:
    virtual ~FileService() = default;
    virtual std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) = 0;
    virtual std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) = 0;
};

}  // namespace quillfern
