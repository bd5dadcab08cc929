// An in-memory file service for the file tests: files are a map from name to bytes, and each way
// the operating system can refuse is switched on by hand. A file written is only put in the map
// when it is committed, as the real service only renames a complete file into place; a disk that
// fills up takes the bytes that still fit and then refuses.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "files/file_service.h"

namespace quillfern::testing {

class FakeFileService : public FileService {
  public:
    std::map<std::string, std::string> files;
    std::optional<int> openForReadingError;      // raised by openForReading
    std::map<std::string, int> readingRefusals;  // raised by openForReading of that name alone
    std::optional<int> openForWritingError;      // raised by openForWriting
    std::optional<std::size_t> diskSpace;        // bytes a new file may take before Disk full
    std::optional<int> commitError;              // raised when the new file would be put in place
    int readCalls = 0;
    int writeCalls = 0;
    int openFiles = 0;  // files handed out and not yet dropped

    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override {
        if (openForReadingError) raiseError(*openForReadingError, site);
        if (const auto refused = readingRefusals.find(name); refused != readingRefusals.end()) {
            raiseError(refused->second, site);
        }
        const auto found = files.find(name);
        if (found == files.end()) raiseError(fileNotFound, site);
        return std::make_unique<Input>(*this, found->second);
    }

    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override {
        if (openForWritingError) raiseError(*openForWritingError, site);
        return std::make_unique<Output>(*this, name);
    }

    std::unique_ptr<OutputFile> openNewFile(const std::string& name, CallSite site) override {
        if (files.count(name) != 0) raiseError(fileAlreadyExists, site);
        return openForWriting(name, site);
    }

    // No directory but the current one.
    std::string stateDirectory(CallSite site) override { raiseError(pathNotFound, site); }

  private:
    class Input : public InputFile {
      public:
        Input(FakeFileService& service, std::string contents)
            : service_(service), contents_(std::move(contents)) {
            ++service_.openFiles;
        }
        ~Input() override { --service_.openFiles; }
        std::size_t read(char* buffer, std::size_t size, CallSite) override {
            ++service_.readCalls;
            const std::size_t count = std::min(size, contents_.size() - position_);
            std::memcpy(buffer, contents_.data() + position_, count);
            position_ += count;
            return count;
        }

      private:
        FakeFileService& service_;
        std::string contents_;
        std::size_t position_ = 0;
    };

    class Output : public OutputFile {
      public:
        Output(FakeFileService& service, std::string name)
            : service_(service), name_(std::move(name)) {
            ++service_.openFiles;
        }
        ~Output() override { --service_.openFiles; }
        void write(std::string_view bytes, CallSite site) override {
            ++service_.writeCalls;
            if (service_.diskSpace && written_.size() + bytes.size() > *service_.diskSpace) {
                written_ += bytes.substr(0, *service_.diskSpace - written_.size());
                raiseError(diskFull, site);
            }
            written_ += bytes;
        }
        void commit(CallSite site) override {
            if (service_.commitError) raiseError(*service_.commitError, site);
            service_.files[name_] = written_;
        }

      private:
        FakeFileService& service_;
        std::string name_;
        std::string written_;
    };
};

}  // namespace quillfern::testing
