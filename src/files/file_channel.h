// The program's single file channel: at most one open file, for reading or for writing, with the
// item rules by which the budget file and the help text are read and the record form in which the
// budget file is written.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "console/termination.h"
#include "console/text.h"
#include "files/file_service.h"

namespace quillfern {

using RecordItem = std::variant<Single, TextString>;

class FileChannel : public OpenResource {
public:
    explicit FileChannel(FileService& files);

    void openForReading(const std::string& name, CallSite site = CallSite::current());
    void openForWriting(const std::string& name, CallSite site = CallSite::current());
    TextString readTextItem(CallSite site = CallSite::current());
    Single readNumberItem(CallSite site = CallSite::current());
    void writeRecord(const std::vector<RecordItem>& items, CallSite site = CallSite::current());
    void closeChannel(CallSite site = CallSite::current());
    bool atEndOfFile();
    bool isOpen() const;

    // Frees the channel after the trap fired: the file is dropped without writing anything out.
    void release();
    void closeAtEnd() override;

private:
    FileService& files_;
    std::unique_ptr<InputFile> input_;
    std::unique_ptr<OutputFile> output_;
};

}  // namespace quillfern
