#include "console/prompted_entry.h"

#include <new>

#include "console/number_forms.h"

namespace quillfern {

namespace {

constexpr std::string_view redoText = "Redo from start";

// Reads the items of a line from left to right; `position_` is where the next item begins.
class ItemReader {
  public:
    ItemReader(std::string_view line, CallSite site) : line_(line), site_(site) {}

    Single readNumber() {
        const ParsedNumber number = parseNumber(line_, position_, site_);
        position_ = number.end;
        return number.value;
    }

    TextString readText() {
        skipLeadingBlanks();
        if (atCharacter('"')) {
            const std::size_t first = position_ + 1;
            const std::size_t closing = std::min(line_.find('"', first), line_.size());
            TextString text = store(line_.substr(first, closing - first));
            position_ = std::min(closing + 1, line_.size());
            while (atCharacter(' ')) ++position_;
            return text;
        }
        const std::size_t mark = std::min(line_.find(',', position_), line_.size());
        std::string_view field = line_.substr(position_, mark - position_);
        field.remove_suffix(field.size() - (field.find_last_not_of(' ') + 1));
        position_ = mark;
        return store(field);
    }

    // Passes the comma behind an item that has another after it; false when something else is
    // there.
    bool passSeparator() {
        if (!atCharacter(',')) return false;
        ++position_;
        return true;
    }

    bool atEnd() const { return position_ >= line_.size(); }

  private:
    bool atCharacter(char character) const {
        return position_ < line_.size() && line_[position_] == character;
    }

    void skipLeadingBlanks() { position_ = quillfern::skipLeadingBlanks(line_, position_); }

    // A text item gets storage of its own; running out of it is the entry's error, not a crash.
    TextString store(std::string_view text) const {
        try {
            return TextString(text);
        } catch (const std::bad_alloc&) {
            raiseError(outOfStringSpace, site_);
        }
    }

    std::string_view line_;
    CallSite site_;
    std::size_t position_ = 0;
};

// The redo text after the new line that follows the typed line: the error's message on a row of
// its own when there was one, then "Redo from start" with a new line on each side.
void showRedo(Console& console, std::optional<int> errorCode) {
    if (errorCode) {
        console.newLine();
        console.writeText(errorMessage(*errorCode));
    }
    console.newLine();
    console.writeText(redoText);
    console.newLine();
}

}  // namespace

std::optional<std::vector<ItemValue>> readItems(std::string_view line,
                                                const std::vector<ItemKind>& kinds, CallSite site) {
    ItemReader reader(line, site);
    std::vector<ItemValue> values;
    values.reserve(kinds.size());
    for (std::size_t item = 0; item < kinds.size(); ++item) {
        if (item > 0 && !reader.passSeparator()) return std::nullopt;
        if (kinds[item] == ItemKind::numberItem) {
            values.emplace_back(reader.readNumber());
        } else {
            values.emplace_back(reader.readText());
        }
    }
    if (!reader.atEnd()) return std::nullopt;
    return values;
}

std::vector<ItemValue> promptedEntry(Console& console, std::string_view prompt,
                                     const std::vector<ItemKind>& kinds) {
    for (;;) {
        console.writeText(prompt);
        console.writeText("? ");
        const TextString line = editLine(console);
        console.newLine();
        std::optional<int> errorCode;
        try {
            if (auto values = readItems(line, kinds)) return std::move(*values);
        } catch (const RunTimeError& error) {
            // A conversion error is the answer's fault: the question is asked again, even while
            // the error trap is armed. The run-time support's own failures stay fatal.
            if (error.kind() != ErrorKind::numbered) throw;
            errorCode = error.code();
        }
        showRedo(console, errorCode);
    }
}

Single promptedNumber(Console& console, std::string_view prompt) {
    return std::get<Single>(promptedEntry(console, prompt, {ItemKind::numberItem}).front());
}

TextString promptedText(Console& console, std::string_view prompt) {
    return std::get<TextString>(promptedEntry(console, prompt, {ItemKind::textItem}).front());
}

}  // namespace quillfern
