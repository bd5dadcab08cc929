// An in-memory file service that fails where a test tells it to: one step (opening for reading,
// reading, opening for writing, writing, committing) of one file, on the n-th time that step is
// taken for it, once; and a disk that takes only so many bytes of a new file. Reads hand out a few
// bytes at a time, so a read can fail in the middle of a file. A new file replaces the old one only
// when it is committed, as the real service renames a complete file into place, so every file that
// is not committed must be gone again by the time the test looks: `pendingFiles` counts them.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "files/file_service.h"
#include "platform/os/os_errors.h"

namespace quillfern::testing {

enum class FileStep { openForReading, read, openForWriting, write, commit };

// The numbered error the operating system's refusal `errnoValue` becomes at `step`, as the real
// service raises it.
inline int platformErrorFor(int errnoValue, FileStep step) {
    switch (step) {
        case FileStep::openForReading:
            return fileErrorFor(errnoValue, FileOperation::openForReading);
        case FileStep::read:
            return fileErrorFor(errnoValue, FileOperation::read);
        case FileStep::openForWriting:
            return fileErrorFor(errnoValue, FileOperation::openForWriting);
        case FileStep::write:
            return fileErrorFor(errnoValue, FileOperation::write);
        case FileStep::commit:
            return fileErrorFor(errnoValue, FileOperation::close);
    }
    return 0;
}

struct FileFault {
    FileStep step;
    std::string name;    // the file it strikes
    int code;            // the numbered error raised
    int occurrence = 1;  // the step's n-th time for that file fails, counted from 1
};

class FaultyFileService : public FileService {
  public:
    std::map<std::string, std::string> files;
    std::optional<FileFault> fault;
    std::optional<std::size_t> diskSpace;  // bytes a new file may take before Disk full
    std::size_t readChunk = 20;            // the most one read hands out
    int openFiles = 0;                     // files handed out and not yet dropped
    int pendingFiles = 0;                  // new files neither committed nor dropped

    std::unique_ptr<InputFile> openForReading(const std::string& name, CallSite site) override {
        strike(FileStep::openForReading, name, site);
        const auto found = files.find(name);
        if (found == files.end()) raiseError(fileNotFound, site);
        return std::make_unique<Input>(*this, name, found->second);
    }

    std::unique_ptr<OutputFile> openForWriting(const std::string& name, CallSite site) override {
        strike(FileStep::openForWriting, name, site);
        return std::make_unique<Output>(*this, name);
    }

    std::unique_ptr<OutputFile> openNewFile(const std::string& name, CallSite site) override {
        strike(FileStep::openForWriting, name, site);
        if (files.count(name) != 0) raiseError(fileAlreadyExists, site);
        return std::make_unique<Output>(*this, name, true);
    }

    // There is no state directory to be had: a recovery file goes beside BUDGET.DAT or nowhere.
    std::string stateDirectory(CallSite site) override { raiseError(pathNotFound, site); }

  private:
    void strike(FileStep step, const std::string& name, CallSite site) {
        if (!fault || fault->step != step || fault->name != name) return;
        if (++calls_[{static_cast<int>(step), name}] != fault->occurrence) return;
        const int code = fault->code;
        fault.reset();
        raiseError(code, site);
    }

    class Input : public InputFile {
      public:
        Input(FaultyFileService& service, std::string name, std::string contents)
            : service_(service), name_(std::move(name)), contents_(std::move(contents)) {
            ++service_.openFiles;
        }
        ~Input() override { --service_.openFiles; }
        std::size_t read(char* buffer, std::size_t size, CallSite site) override {
            service_.strike(FileStep::read, name_, site);
            const std::size_t count =
                std::min({size, service_.readChunk, contents_.size() - position_});
            std::memcpy(buffer, contents_.data() + position_, count);
            position_ += count;
            return count;
        }

      private:
        FaultyFileService& service_;
        std::string name_;
        std::string contents_;
        std::size_t position_ = 0;
    };

    class Output : public OutputFile {
      public:
        Output(FaultyFileService& service, std::string name, bool keepsExisting = false)
            : service_(service), name_(std::move(name)), keepsExisting_(keepsExisting) {
            ++service_.openFiles;
            ++service_.pendingFiles;
        }
        ~Output() override {
            --service_.openFiles;
            if (!committed_) --service_.pendingFiles;
        }
        void write(std::string_view bytes, CallSite site) override {
            service_.strike(FileStep::write, name_, site);
            if (service_.diskSpace && written_.size() + bytes.size() > *service_.diskSpace) {
                written_ += bytes.substr(0, *service_.diskSpace - written_.size());
                raiseError(diskFull, site);
            }
            written_ += bytes;
        }
        void commit(CallSite site) override {
            service_.strike(FileStep::commit, name_, site);
            if (keepsExisting_ && service_.files.count(name_) != 0)
                raiseError(fileAlreadyExists, site);
            service_.files[name_] = written_;
            committed_ = true;
            --service_.pendingFiles;
        }

      private:
        FaultyFileService& service_;
        std::string name_;
        std::string written_;
        bool keepsExisting_;
        bool committed_ = false;
    };

    std::map<std::pair<int, std::string>, int> calls_;
};

}  // namespace quillfern::testing
