// The program's single file channel: at most one open file, for reading or for writing, with the
// item rules by which the budget file and the help text are read and the record form in which the
// budget file is written.
//
// Reading takes the file in blocks and hands out its bytes one at a time: NUL bytes are dropped
// wherever they stand, and the first byte 1Ah ends the file as its physical end does. Items are
// separated by commas and line ends, where a line ends in CR LF, a lone CR or a lone LF. Writing
// collects the records and hands them to the file in blocks; closing writes out the rest and puts
// the new file in place.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/termination.h"
#include "console/text.h"
#include "files/file_service.h"

namespace quillfern {

using RecordItem = std::variant<Single, TextString>;

// Whether a file opened for writing takes the place of one under its name, or must be new.
enum class WriteMode { replace, newFile };

class FileChannel : public OpenResource {
  public:
    explicit FileChannel(FileService& files);

    // Both raise File already open (55) while the channel holds a file.
    void openForReading(const std::string& name, CallSite site = CallSite::current());
    void openForWriting(const std::string& name, CallSite site = CallSite::current());
    // A file that must be new: a name already taken raises File already exists (58).
    void openNewFile(const std::string& name, CallSite site = CallSite::current());

    // The next item of the file open for reading; Input past end of file (62) when the file
    // ends before the item begins, Out of string space (14) for an item longer than 32,767
    // characters (a number item too).
    TextString readTextItem(CallSite site = CallSite::current());
    // The next item read as a number; Overflow (6) or Type mismatch (13) for a bad one.
    Single readNumberItem(CallSite site = CallSite::current());

    // One line: the items joined by commas, texts between double quotes, numbers in the file
    // form, then CR LF. A double quote inside a text is written as a single quote, since the
    // record form has no way to carry one and it would end the item on reading; a 1Ah inside a
    // text is left out, since it would end the file on reading.
    void writeRecord(const std::vector<RecordItem>& items, CallSite site = CallSite::current());

    // Writes out and closes the file; nothing when no file is open. However it ends, the channel
    // is free afterwards.
    void closeChannel(CallSite site = CallSite::current());

    // True when nothing is left to read, or the next byte is 1Ah; takes nothing from the file.
    bool atEndOfFile(CallSite site = CallSite::current());
    // Takes the blanks that stand next in the file, as every item reader does first.
    void skipBlanks(CallSite site = CallSite::current());

    bool isOpen() const;
    // The items read whole from the file open for reading since it was opened: how far a read
    // that failed got.
    int itemsRead() const { return itemsRead_; }

    // Frees the channel after the trap fired: the file is dropped without writing anything out,
    // so a save that was abandoned leaves the old file in place.
    void release();
    // The end of the program: writes out and closes the open file.
    void closeAtEnd() override;

  private:
    static constexpr int endOfFile = -1;

    InputFile& inputFile(CallSite site);
    // Drops the file being read, if any, and what was read of it.
    void dropReading();
    // The next byte (0-255) without taking it, or endOfFile.
    int peekByte(CallSite site);
    void takeByte();
    // Appends to `item` the bytes from the read position up to the first of `stops`, a NUL, the
    // end-of-file mark or the end of what was read, as one append: whether it took any. A text
    // that would grow past the longest one is Out of string space, as a byte at a time.
    bool takeOrdinaryBytes(TextString& item, std::string_view stops, CallSite site);
    // Takes the LF of a CR LF pair after the CR that ended an item was taken.
    void takeLineFeedAfterReturn(CallSite site);
    // After an item ended by its closing quote or a blank: blanks, then one separator if one
    // stands there (a comma or a line end); anything else is left for the next item.
    void takeSeparatorAfterBlanks(CallSite site);
    // The bytes of an unquoted item, taking the comma or line end that ends it. A number also
    // ends at a blank, and then the separator behind the blanks is taken.
    TextString collectUnquoted(ItemKind kind, CallSite site);
    void writeOut(CallSite site);

    FileService& files_;
    std::unique_ptr<InputFile> input_;
    std::unique_ptr<OutputFile> output_;
    std::string readBuffer_;
    std::size_t readPosition_ = 0;
    bool physicalEnd_ = false;  // the file has handed out its last block, or a 1Ah was met
    int itemsRead_ = 0;
    std::string writeBuffer_;
};

}  // namespace quillfern
