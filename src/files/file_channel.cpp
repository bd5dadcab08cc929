#include "files/file_channel.h"

#include <stdexcept>
#include <utility>

#include "console/number_forms.h"

namespace quillfern {

namespace {

// How much of a file is read, and how much of a new one collected, before the file is asked.
constexpr std::size_t blockSize = 16 * 1024;

constexpr int blank = ' ';
constexpr int carriageReturn = '\r';
constexpr int lineFeed = '\n';
constexpr int comma = ',';
constexpr int doubleQuote = '"';
constexpr char singleQuote = '\'';
constexpr unsigned char endOfFileMark = 0x1A;

// The bytes that end an item or need a look of their own, of a quoted text, an unquoted text and
// a number; every other byte joins the item as it stands.
constexpr std::string_view quotedStops = "\"";
constexpr std::string_view textStops = ",\n\r";
constexpr std::string_view numberStops = ",\n\r ";

// The longest text the program holds: a longer item is more than its text memory takes, and
// stopping there keeps the memory a file can make the program use small, whatever the file.
constexpr std::size_t longestText = 32767;

// Adds one character to an item being read; one beyond the longest text is Out of string space.
void appendToItem(TextString& item, int character, CallSite site) {
    if (item.size() == longestText) raiseError(outOfStringSpace, site);
    item += static_cast<char>(character);
}

TextString recordText(const TextString& text) {
    TextString quoted(1, static_cast<char>(doubleQuote));
    for (const char character : text) {
        // A 1Ah (Ctrl+Z can be typed into a description) would end the file on reading, and
        // every row after it and the salary would be lost with it: it is left out.
        if (static_cast<unsigned char>(character) == endOfFileMark) continue;
        quoted += character == doubleQuote ? singleQuote : character;
    }
    quoted += static_cast<char>(doubleQuote);
    return quoted;
}

// An unquoted item loses its leading blanks, tabs and line feeds and its trailing blanks.
TextString trimmedItem(const TextString& collected) {
    const std::size_t first = collected.find_first_not_of(" \t\n");
    if (first == TextString::npos) return {};
    const std::size_t last = collected.find_last_not_of(' ');
    return collected.substr(first, last - first + 1);
}

}  // namespace

FileChannel::FileChannel(FileService& files) : files_(files) {}

bool FileChannel::isOpen() const {
    return input_ || output_;
}

void FileChannel::openForReading(const std::string& name, CallSite site) {
    if (isOpen()) raiseError(fileAlreadyOpen, site);
    dropReading();
    input_ = files_.openForReading(name, site);
}

void FileChannel::dropReading() {
    input_.reset();
    readBuffer_.clear();
    readPosition_ = 0;
    physicalEnd_ = false;
    itemsRead_ = 0;
}

void FileChannel::openForWriting(const std::string& name, CallSite site) {
    if (isOpen()) raiseError(fileAlreadyOpen, site);
    output_ = files_.openForWriting(name, site);
    writeBuffer_.clear();
}

void FileChannel::openNewFile(const std::string& name, CallSite site) {
    if (isOpen()) raiseError(fileAlreadyOpen, site);
    output_ = files_.openNewFile(name, site);
    writeBuffer_.clear();
}

InputFile& FileChannel::inputFile(CallSite site) {
    if (!input_) {
        throw std::logic_error("the file channel holds no file open for reading (called from " +
                               std::string(site.function_name()) + ")");
    }
    return *input_;
}

int FileChannel::peekByte(CallSite site) {
    InputFile& file = inputFile(site);
    while (true) {
        if (readPosition_ < readBuffer_.size()) {
            const auto byte = static_cast<unsigned char>(readBuffer_[readPosition_]);
            if (byte == 0) {
                ++readPosition_;
                continue;
            }
            if (byte == endOfFileMark) {
                // Nothing after the mark is ever read.
                physicalEnd_ = true;
                readBuffer_.clear();
                readPosition_ = 0;
                return endOfFile;
            }
            return byte;
        }
        if (physicalEnd_) return endOfFile;
        readBuffer_.resize(blockSize);
        const std::size_t count = file.read(readBuffer_.data(), blockSize, site);
        readBuffer_.resize(count);
        readPosition_ = 0;
        if (count == 0) physicalEnd_ = true;
    }
}

void FileChannel::takeByte() {
    ++readPosition_;
}

bool FileChannel::takeOrdinaryBytes(TextString& item, std::string_view stops, CallSite site) {
    const std::string_view rest = std::string_view(readBuffer_).substr(readPosition_);
    std::size_t count = 0;
    while (count < rest.size()) {
        const char byte = rest[count];
        if (byte == '\0' || static_cast<unsigned char>(byte) == endOfFileMark ||
            stops.find(byte) != std::string_view::npos) {
            break;
        }
        ++count;
    }
    const std::size_t room = longestText - item.size();
    if (count > room) {
        // The byte beyond the longest text is taken before it is refused.
        item.append(rest.substr(0, room));
        readPosition_ += room + 1;
        raiseError(outOfStringSpace, site);
    }
    item.append(rest.substr(0, count));
    readPosition_ += count;
    return count > 0;
}

bool FileChannel::atEndOfFile(CallSite site) {
    return peekByte(site) == endOfFile;
}

void FileChannel::skipBlanks(CallSite site) {
    while (peekByte(site) == blank) takeByte();
}

void FileChannel::takeLineFeedAfterReturn(CallSite site) {
    if (peekByte(site) == lineFeed) takeByte();
}

void FileChannel::takeSeparatorAfterBlanks(CallSite site) {
    skipBlanks(site);
    const int next = peekByte(site);
    if (next == comma || next == lineFeed) {
        takeByte();
    } else if (next == carriageReturn) {
        takeByte();
        takeLineFeedAfterReturn(site);
    }
}

TextString FileChannel::readTextItem(CallSite site) {
    skipBlanks(site);
    if (peekByte(site) == endOfFile) raiseError(inputPastEndOfFile, site);

    if (peekByte(site) == doubleQuote) {
        // Everything up to the closing quote belongs to the item, line ends and commas too.
        takeByte();
        TextString item;
        for (int next = peekByte(site); next != endOfFile; next = peekByte(site)) {
            if (takeOrdinaryBytes(item, quotedStops, site)) continue;
            takeByte();
            if (next == doubleQuote) break;
            appendToItem(item, next, site);
        }
        takeSeparatorAfterBlanks(site);
        ++itemsRead_;
        return item;
    }
    TextString item = trimmedItem(collectUnquoted(ItemKind::textItem, site));
    ++itemsRead_;
    return item;
}

Single FileChannel::readNumberItem(CallSite site) {
    skipBlanks(site);
    if (peekByte(site) == endOfFile) raiseError(inputPastEndOfFile, site);

    // Whatever follows the number inside the item is ignored.
    const Single value = parseNumber(collectUnquoted(ItemKind::numberItem, site), 0, site).value;
    ++itemsRead_;
    return value;
}

TextString FileChannel::collectUnquoted(ItemKind kind, CallSite site) {
    TextString item;
    const std::string_view stops = kind == ItemKind::numberItem ? numberStops : textStops;
    for (int next = peekByte(site); next != endOfFile; next = peekByte(site)) {
        if (takeOrdinaryBytes(item, stops, site)) continue;
        takeByte();
        if (next == comma || next == lineFeed) break;
        if (next == carriageReturn) {
            takeLineFeedAfterReturn(site);
            break;
        }
        if (kind == ItemKind::numberItem && next == blank) {
            takeSeparatorAfterBlanks(site);
            break;
        }
        appendToItem(item, next, site);
    }
    return item;
}

void FileChannel::writeRecord(const std::vector<RecordItem>& items, CallSite site) {
    if (!output_) {
        throw std::logic_error("the file channel holds no file open for writing (called from " +
                               std::string(site.function_name()) + ")");
    }
    bool first = true;
    for (const RecordItem& item : items) {
        if (!first) writeBuffer_ += static_cast<char>(comma);
        first = false;
        if (const auto* text = std::get_if<TextString>(&item)) {
            writeBuffer_ += recordText(*text);
        } else {
            writeBuffer_ += formatForFile(std::get<Single>(item));
        }
    }
    writeBuffer_ += "\r\n";
    if (writeBuffer_.size() >= blockSize) writeOut(site);
}

void FileChannel::writeOut(CallSite site) {
    try {
        output_->write(writeBuffer_, site);
        writeBuffer_.clear();
    } catch (...) {
        // A file the disk could not take in full is given up at once, so that nothing (not
        // even the close at the end of the program) puts the broken file in place.
        output_.reset();
        writeBuffer_.clear();
        throw;
    }
}

void FileChannel::closeChannel(CallSite site) {
    dropReading();
    if (!output_) return;
    // Taken out of the channel first: however the write-out ends, the channel is free after it.
    const std::unique_ptr<OutputFile> file = std::move(output_);
    const std::string rest = std::exchange(writeBuffer_, {});
    if (!rest.empty()) file->write(rest, site);
    file->commit(site);
}

void FileChannel::release() {
    dropReading();
    output_.reset();
    writeBuffer_.clear();
}

void FileChannel::closeAtEnd() {
    closeChannel(CallSite::current());
}

}  // namespace quillfern
