#include "platform/headless/key_script.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/utf8.h"
#include "platform/os/clock.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

struct NamedKey {
    std::string_view name;
    KeyPress press;
};

// The keys whose names are not made from a letter or digit; those are worked out below.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> table{
        {"Enter", keys::ordinaryKey(keys::enter)},
        {"Esc", keys::ordinaryKey(keys::escape)},
        {"Tab", keys::ordinaryKey(keys::tab)},
        {"Shift+Tab", keys::extendedKey(keys::shiftTab)},
        {"Backspace", keys::ordinaryKey(keys::backspace)},
        {"Del", keys::extendedKey(keys::del)},
        {"Ins", keys::extendedKey(keys::insert)},
        {"Home", keys::extendedKey(keys::home)},
        {"End", keys::extendedKey(keys::end)},
        {"Left", keys::extendedKey(keys::left)},
        {"Right", keys::extendedKey(keys::right)},
        {"Up", keys::extendedKey(keys::up)},
        {"Down", keys::extendedKey(keys::down)},
        {"PgUp", keys::extendedKey(keys::pageUp)},
        {"PgDn", keys::extendedKey(keys::pageDown)},
        {"F11", keys::extendedKey(keys::f11)},
        {"F12", keys::extendedKey(keys::f12)},
        {"Ctrl+\\", keys::ordinaryKey(28)},
        {"Ctrl+]", keys::ordinaryKey(29)},
        {"Ctrl+Left", keys::extendedKey(keys::ctrlLeft)},
        {"Ctrl+Right", keys::extendedKey(keys::ctrlRight)},
        {"Ctrl+Home", keys::extendedKey(keys::ctrlHome)},
        {"Ctrl+End", keys::extendedKey(keys::ctrlEnd)},
        {"Ctrl+PgUp", keys::extendedKey(keys::ctrlPageUp)},
        {"Ctrl+PgDn", keys::extendedKey(keys::ctrlPageDown)},
        {"Ctrl+Break", keys::breakKey()},
        {"Shift", keys::codelessKey()},
    };
    return table;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// F1-F10, Ctrl+letter, Alt+letter and Alt+digit, whose codes follow from the character.
std::optional<KeyPress> patternKey(std::string_view name) {
    if (name.size() >= 2 && name[0] == 'F') {
        const auto number = wholeNumber(name.substr(1));
        if (number && *number >= 1 && *number <= 10 && name[1] != '0') {
            return keys::extendedKey(static_cast<unsigned char>(keys::f1 + *number - 1));
        }
    }
    if (name.size() == 6 && name.starts_with("Ctrl+") && name[5] >= 'A' && name[5] <= 'Z') {
        return keys::ordinaryKey(static_cast<char>(name[5] - 'A' + 1));
    }
    if (name.size() == 5 && name.starts_with("Alt+")) {
        if (auto code = keys::altOf(name[4])) return keys::extendedKey(*code);
    }
    return std::nullopt;
}

std::optional<KeyPress> keyNamed(std::string_view name) {
    for (const NamedKey& key : namedKeys()) {
        if (key.name == name) return key.press;
    }
    if (name.starts_with("Code ")) {
        const auto code = wholeNumber(name.substr(5));
        if (!code || *code > 255) return std::nullopt;
        return keys::ordinaryKey(static_cast<char>(*code));
    }
    return patternKey(name);
}

// Seconds written as digits with at most one decimal point.
std::optional<double> seconds(std::string_view text) {
    bool digitSeen = false;
    bool pointSeen = false;
    for (char c : text) {
        if (isDigit(c)) {
            digitSeen = true;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen) return std::nullopt;
    // strtod rather than from_chars, whose floating-point form in the C++ library sets the
    // rounding mode and so would have every start load the mathematics library. The program
    // leaves LC_NUMERIC as "C", so the point is '.'.
    // A number too large or too small for a double is refused, as from_chars refuses it.
    const std::string digits(text);
    errno = 0;
    const double value = std::strtod(digits.c_str(), nullptr);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

// One character of the script, decoded from UTF-8, with where it stands.
struct ScriptCharacter {
    char32_t value = 0;
    int line = 1;
    int column = 1;
};

// The characters of a script read from a stream, a buffer at a time. A sequence of UTF-8 may be
// cut by the end of a buffer; it is finished from the next one.
class Utf8Decoder {
  public:
    // The buffer is left unset, not zeroed: a short script fills a few bytes of it, and zeroing
    // the whole 64 KB would have the process given all its pages at every start.
    Utf8Decoder(ScriptBytes& input, std::size_t bufferSize)
        : input_(input),
          bufferSize_(std::max<std::size_t>(bufferSize, 1)),
          buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_)) {}

    // The next character, or nothing at the end; throws KeyScriptError at a byte that is not
    // UTF-8, and from then on gives nothing more.
    std::optional<ScriptCharacter> next() {
        if (broken_) return std::nullopt;
        const auto first = nextByte();
        if (!first) return std::nullopt;
        const ScriptCharacter character{decode(*first), line_, column_};
        if (character.value == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        return character;
    }

    // Reads to the end, so that a byte that is not UTF-8 after a fault of the syntax is the fault
    // named, as it would be were the whole text decoded before it is parsed.
    void checkRest() {
        while (next()) {
        }
    }

  private:
    std::optional<unsigned char> nextByte() {
        if (next_ == filled_) {
            if (ended_) return std::nullopt;
            filled_ = input_.read(buffer_.get(), bufferSize_);
            next_ = 0;
            if (filled_ == 0) {
                ended_ = true;
                return std::nullopt;
            }
        }
        return static_cast<unsigned char>(buffer_[next_++]);
    }

    [[noreturn]] void fail() {
        broken_ = true;
        throw KeyScriptError(line_, column_, "the script is not valid UTF-8");
    }

    // Gathers the bytes of one character until the decoder takes or refuses them; a script that
    // ends inside a character is refused too.
    char32_t decode(unsigned char lead) {
        std::string sequence(1, static_cast<char>(lead));
        for (;;) {
            const Utf8Step step = decodeUtf8(sequence);
            if (step.status == Utf8Status::character) return step.character;
            if (step.status == Utf8Status::invalid) fail();
            const auto next = nextByte();
            if (!next) fail();
            sequence += static_cast<char>(*next);
        }
    }

    ScriptBytes& input_;
    std::size_t bufferSize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool broken_ = false;
    bool ended_ = false;
};

}  // namespace

class KeyScriptReader::Parser {
  public:
    Parser(ScriptBytes& input, std::size_t bufferSize) : characters_(input, bufferSize) {}

    std::optional<ScriptStep> nextStep() {
        try {
            return parseStep();
        } catch (const KeyScriptError&) {
            characters_.checkRest();
            throw;
        }
    }

  private:
    std::optional<ScriptStep> parseStep() {
        while (const auto character = take()) {
            std::optional<ScriptStep> step;
            if (character->value == '\n' || character->value == '\r') continue;
            if (character->value == '{') {
                step = braced(*character);
            } else {
                step = pressKey(characterKey(*character));
            }
            if (step) return step;
        }
        if (group_) {
            throw KeyScriptError(groupStart_.line, groupStart_.column,
                                 "{together} is not closed by {/together}");
        }
        return std::nullopt;
    }

    // One character of look-ahead is all the syntax needs: the second "{" of "{{".
    const std::optional<ScriptCharacter>& peek() {
        if (!peeked_) peeked_ = characters_.next();
        return *peeked_;
    }
    std::optional<ScriptCharacter> take() {
        if (!peeked_) return characters_.next();
        std::optional<ScriptCharacter> character = *peeked_;
        peeked_.reset();
        return character;
    }

    static KeyPress characterKey(const ScriptCharacter& character) {
        const auto code = unicodeToCp437(character.value);
        if (!code) {
            std::string shown;
            appendUtf8(shown, character.value);
            throw KeyScriptError(character.line, character.column,
                                 "\"" + shown + "\" is not a code page 437 character");
        }
        return keys::ordinaryKey(*code);
    }

    // What stands between a "{" and its "}", or a literal "{" for "{{".
    std::optional<ScriptStep> braced(const ScriptCharacter& open) {
        if (peek() && peek()->value == '{') {
            take();
            return pressKey(keys::ordinaryKey('{'));
        }
        std::string name;
        for (;;) {
            const auto character = take();
            if (!character || character->value == '\n' || character->value == '\r') {
                throw KeyScriptError(open.line, open.column, "\"{\" is not closed by \"}\"");
            }
            if (character->value == '}') break;
            appendUtf8(name, character->value);
        }
        return interpret(name, open);
    }

    std::optional<ScriptStep> interpret(const std::string& name, const ScriptCharacter& open) {
        if (name == "together") {
            if (group_)
                throw KeyScriptError(open.line, open.column, "{together} inside {together}");
            group_.emplace();
            groupStart_ = open;
            return std::nullopt;
        }
        if (name == "/together") {
            if (!group_)
                throw KeyScriptError(open.line, open.column, "{/together} without {together}");
            if (group_->empty()) {
                throw KeyScriptError(groupStart_.line, groupStart_.column,
                                     "{together} holds no keys");
            }
            ScriptStep step;
            step.presses = std::move(*group_);
            group_.reset();
            return step;
        }
        if (name == "snap" || name.starts_with("wait ") || name.starts_with("clock ")) {
            if (group_) {
                throw KeyScriptError(open.line, open.column,
                                     "{" + name + "} cannot stand inside {together}");
            }
            return directive(name, open);
        }
        if (const auto key = keyNamed(name)) return pressKey(*key);
        throw KeyScriptError(open.line, open.column, "unknown key {" + name + "}");
    }

    static ScriptStep directive(const std::string& name, const ScriptCharacter& open) {
        ScriptStep step;
        if (name == "snap") {
            step.kind = ScriptStep::Kind::snapshot;
        } else if (name.starts_with("wait ")) {
            const auto waited = seconds(std::string_view(name).substr(5));
            if (!waited) {
                throw KeyScriptError(open.line, open.column,
                                     "{wait S} needs a number of seconds such as 1.5");
            }
            step.kind = ScriptStep::Kind::wait;
            step.seconds = *waited;
        } else {
            const auto clock = parseClockText(std::string_view(name).substr(6));
            if (!clock) {
                throw KeyScriptError(open.line, open.column,
                                     "{clock T} needs a moment YYYY-MM-DDTHH:MM:SS.hh");
            }
            step.kind = ScriptStep::Kind::setClock;
            step.clock = *clock;
        }
        return step;
    }

    // A press outside a group is a step of its own; inside one it waits for {/together}.
    std::optional<ScriptStep> pressKey(KeyPress press) {
        if (group_) {
            group_->push_back(std::move(press));
            return std::nullopt;
        }
        ScriptStep step;
        step.presses.push_back(std::move(press));
        return step;
    }

    Utf8Decoder characters_;
    std::optional<std::optional<ScriptCharacter>> peeked_;
    std::optional<std::vector<KeyPress>> group_;
    ScriptCharacter groupStart_;
};

namespace {

// The bytes of a C++ stream, from where it stood when it was given.
class StreamBytes : public ScriptBytes {
  public:
    explicit StreamBytes(std::istream& input) : input_(input), start_(input.tellg()) {}

    std::size_t read(char* buffer, std::size_t size) override {
        if (!input_) return 0;
        input_.read(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(input_.gcount());
    }
    bool rewind() override {
        if (start_ == std::istream::pos_type(-1)) return false;
        input_.clear();
        return static_cast<bool>(input_.seekg(start_));
    }

  private:
    std::istream& input_;
    std::istream::pos_type start_;
};

// The bytes of an open descriptor, from where it stood when it was given; it is not closed here.
class DescriptorBytes : public ScriptBytes {
  public:
    explicit DescriptorBytes(int descriptor)
        : descriptor_(descriptor), start_(::lseek(descriptor, 0, SEEK_CUR)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const ssize_t count = readRetrying(descriptor_, buffer, size);
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    bool rewind() override {
        return start_ >= 0 && ::lseek(descriptor_, start_, SEEK_SET) == start_;
    }

  private:
    int descriptor_;
    off_t start_;
};

// The bytes of a text in memory.
class TextBytes : public ScriptBytes {
  public:
    explicit TextBytes(std::string_view text) : text_(text) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = text_.copy(buffer, size, next_);
        next_ += count;
        return count;
    }
    bool rewind() override {
        next_ = 0;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t next_ = 0;
};

// The bytes of a C file, from where it stands; it closes the file.
class FileBytes : public ScriptBytes {
  public:
    explicit FileBytes(std::FILE* file) : file_(file) {}
    ~FileBytes() override { std::fclose(file_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        return std::fread(buffer, 1, size, file_);
    }
    bool rewind() override { return false; }

  private:
    std::FILE* file_;
};

// What it reads from `source`, with a copy of it written to `copy`; a copy that cannot be
// written stops the reading with an error.
class CopyingBytes : public ScriptBytes {
  public:
    CopyingBytes(ScriptBytes& source, std::FILE* copy) : source_(source), copy_(copy) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = source_.read(buffer, size);
        if (count > 0 && std::fwrite(buffer, 1, count, copy_) != count) {
            throw std::runtime_error("cannot keep a copy of the key script in a temporary file");
        }
        return count;
    }
    bool rewind() override { return false; }

  private:
    ScriptBytes& source_;
    std::FILE* copy_;
};

// A script played from its bytes, parsed a step at a time; it may own them.
class StreamedScript : public ScriptSource {
  public:
    StreamedScript(std::unique_ptr<ScriptBytes> bytes, std::size_t bufferSize)
        : bytes_(std::move(bytes)), reader_(*bytes_, bufferSize) {}

    std::optional<ScriptStep> nextStep() override { return reader_.nextStep(); }

  private:
    std::unique_ptr<ScriptBytes> bytes_;
    KeyScriptReader reader_;
};
}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + problem),
      line_(line),
      column_(column),
      problem_(problem) {}

KeyScriptReader::KeyScriptReader(std::istream& input, std::size_t bufferSize)
    : stream_(std::make_unique<StreamBytes>(input)),
      parser_(std::make_unique<Parser>(*stream_, bufferSize)) {}

KeyScriptReader::KeyScriptReader(ScriptBytes& input, std::size_t bufferSize)
    : parser_(std::make_unique<Parser>(input, bufferSize)) {}

KeyScriptReader::~KeyScriptReader() = default;

std::optional<ScriptStep> KeyScriptReader::nextStep() {
    return parser_->nextStep();
}

std::vector<ScriptStep> parseKeyScript(std::string_view script) {
    TextBytes input(script);
    KeyScriptReader reader(input);
    std::vector<ScriptStep> steps;
    while (auto step = reader.nextStep()) steps.push_back(std::move(*step));
    return steps;
}

void checkKeyScript(std::istream& input, std::size_t bufferSize) {
    KeyScriptReader reader(input, bufferSize);
    while (reader.nextStep()) {
    }
}

namespace {

// Checks the whole of `input` as checkKeyScript does, and gives its steps when it is a short
// script.
std::optional<std::vector<ScriptStep>> checkAndKeepShortScript(ScriptBytes& input,
                                                               std::size_t bufferSize) {
    KeyScriptReader reader(input, bufferSize);
    std::optional<std::vector<ScriptStep>> kept(std::in_place);
    while (std::optional<ScriptStep> step = reader.nextStep()) {
        if (!kept) continue;
        if (kept->size() == shortScriptSteps) {
            kept.reset();
            continue;
        }
        kept->push_back(std::move(*step));
    }
    return kept;
}

std::unique_ptr<ScriptSource> openScriptBytes(std::unique_ptr<ScriptBytes> input,
                                              std::size_t bufferSize) {
    if (input->rewind()) {
        if (std::optional<std::vector<ScriptStep>> steps =
                checkAndKeepShortScript(*input, bufferSize)) {
            return std::make_unique<ScriptStepList>(std::move(*steps));
        }
        if (input->rewind()) return std::make_unique<StreamedScript>(std::move(input), bufferSize);
        throw std::runtime_error("cannot read the key script a second time");
    }
    std::FILE* copy = std::tmpfile();
    if (!copy) throw std::runtime_error("cannot make a temporary file for the key script");
    auto played = std::make_unique<FileBytes>(copy);
    CopyingBytes copying(*input, copy);
    if (std::optional<std::vector<ScriptStep>> steps =
            checkAndKeepShortScript(copying, bufferSize)) {
        return std::make_unique<ScriptStepList>(std::move(*steps));
    }
    if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0) {
        throw std::runtime_error("cannot keep a copy of the key script in a temporary file");
    }
    return std::make_unique<StreamedScript>(std::move(played), bufferSize);
}

}  // namespace

std::unique_ptr<ScriptSource> openKeyScript(std::istream& input, std::size_t bufferSize) {
    return openScriptBytes(std::make_unique<StreamBytes>(input), bufferSize);
}

std::unique_ptr<ScriptSource> openKeyScript(int descriptor, std::size_t bufferSize) {
    return openScriptBytes(std::make_unique<DescriptorBytes>(descriptor), bufferSize);
}

}  // namespace quillfern
