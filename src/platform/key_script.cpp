/*
 * Turns the text of a key script into a list of steps, in two passes. The whole text is first
 * decoded from UTF-8 into characters that remember their line and column, so a bad byte is
 * reported ahead of a syntax fault that stands before it. The parser then walks those characters
 * with one cursor, taking plain characters as key presses and braced names as directives, group
 * marks or keys. Presses join the open group if there is one; otherwise each makes its own step. A
 * fault throws, so no partial list is returned.
 */
#include "platform/key_script.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "console/keys.h"
#include "platform/cp437.h"

namespace quillfern {

namespace {

struct NamedKey {
    std::string_view name;
    KeyPress press;
};

// The count-and-character constructor keeps a code of 0 as a real byte, where a C string would
// come out empty.
KeyPress ordinary(char code) {
    return KeyPress{std::string(1, code)};
}
KeyPress extendedKey(unsigned char scanCode) {
    return KeyPress{keys::extended(scanCode)};
}

// The keys whose names are not made from a letter or digit; those are worked out below.
const std::vector<NamedKey>& namedKeys() {
    // Names match exactly, case included. The last two entries both carry an empty string, and
    // only the flag tells Ctrl+Break from Shift.
    static const std::vector<NamedKey> table{
        {"Enter", ordinary(keys::enter)},
        {"Esc", ordinary(keys::escape)},
        {"Tab", ordinary(keys::tab)},
        {"Shift+Tab", extendedKey(keys::shiftTab)},
        {"Backspace", ordinary(keys::backspace)},
        {"Del", extendedKey(keys::del)},
        {"Ins", extendedKey(keys::insert)},
        {"Home", extendedKey(keys::home)},
        {"End", extendedKey(keys::end)},
        {"Left", extendedKey(keys::left)},
        {"Right", extendedKey(keys::right)},
        {"Up", extendedKey(keys::up)},
        {"Down", extendedKey(keys::down)},
        {"PgUp", extendedKey(keys::pageUp)},
        {"PgDn", extendedKey(keys::pageDown)},
        {"F11", extendedKey(keys::f11)},
        {"F12", extendedKey(keys::f12)},
        {"Ctrl+\\", ordinary(28)},
        {"Ctrl+]", ordinary(29)},
        {"Ctrl+Left", extendedKey(keys::ctrlLeft)},
        {"Ctrl+Right", extendedKey(keys::ctrlRight)},
        {"Ctrl+Home", extendedKey(keys::ctrlHome)},
        {"Ctrl+End", extendedKey(keys::ctrlEnd)},
        {"Ctrl+PgUp", extendedKey(keys::ctrlPageUp)},
        {"Ctrl+PgDn", extendedKey(keys::ctrlPageDown)},
        {"Ctrl+Break", KeyPress{"", true}},
        {"Shift", KeyPress{""}},
    };
    return table;
}

// Compares ASCII values directly, so neither the locale nor a negative char can affect the answer.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> wholeNumber(std::string_view text) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros are accepted here; callers that mind them check for themselves.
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
        // Relies on the codes of F1 to F10 being consecutive: F5 gives f1 + 4. F01 is refused by
        // its zero, and F11 and F12 are found in the table before this is reached.
        if (number && *number >= 1 && *number <= 10 && name[1] != '0') {
            return extendedKey(static_cast<unsigned char>(keys::f1 + *number - 1));
        }
    }
    // Ctrl+A gives 1 and Ctrl+Z gives 26. The exact length admits one capital letter and nothing
    // after it.
    if (name.size() == 6 && name.starts_with("Ctrl+") && name[5] >= 'A' && name[5] <= 'Z') {
        return ordinary(static_cast<char>(name[5] - 'A' + 1));
    }
    if (name.size() == 5 && name.starts_with("Alt+")) {
        const char key = name[4];
        if (key >= 'A' && key <= 'Z') return extendedKey(keys::altLetter(key));
        // Alt+1 to Alt+9 come first in scan-code order, Alt+0 after them, as on the keyboard.
        if (key == '0') return extendedKey(keys::alt0);
        if (key >= '1' && key <= '9') {
            return extendedKey(static_cast<unsigned char>(keys::alt1 + (key - '1')));
        }
    }
    return std::nullopt;
}

// Tries the table first, then a numeric code, then the patterns. An empty name matches none of
// them and comes back as nothing.
std::optional<KeyPress> keyNamed(std::string_view name) {
    for (const NamedKey& key : namedKeys()) {
        if (key.name == name) return key.press;
    }
    if (name.starts_with("Code ")) {
        const auto code = wholeNumber(name.substr(5));
        if (!code || *code > 255) return std::nullopt;
        // Codes 128 to 255 may turn negative as a char, but the byte stored is the same.
        return ordinary(static_cast<char>(*code));
    }
    return patternKey(name);
}

// Seconds written as digits with at most one decimal point.
std::optional<double> seconds(std::string_view text) {
    // The form is checked by hand first because from_chars alone would also take a minus sign,
    // "inf" or "nan". A lone "." gets through the loop and is refused for want of a digit.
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
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Catches what the loop cannot see, such as a run of digits too long for a double's range.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// One character of the script, decoded from UTF-8, with where it stands.
struct ScriptCharacter {
    char32_t value = 0;
    int line = 1;
    int column = 1;
};

// Decodes the script to its end before anything is parsed. A character's column counts characters,
// not bytes, so a two-byte letter moves it on by one.
std::vector<ScriptCharacter> decodeUtf8(std::string_view script) {
    std::vector<ScriptCharacter> characters;
    int line = 1;
    int column = 1;
    std::size_t index = 0;
    while (index < script.size()) {
        const auto lead = static_cast<unsigned char>(script[index]);
        // A length of 1 with the byte as its own value is the ASCII case, which none of the
        // branches below touches. The bytes C3 A9 give length 2 and a value of 3, then (3 << 6) |
        // 0x29 = 0xE9.
        int length = 1;
        char32_t value = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else if (lead >= 0xE0) {
            // Leads F0 to F4 were taken above, so anything over EF here is F5 to FF, which begins
            // no character; length 0 marks it as a fault.
            length = lead <= 0xEF ? 3 : 0;
            value = lead & 0x0F;
        } else if (lead >= 0xC2) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0x80) {
            // Covers continuation bytes standing alone, and C0 and C1, which could only begin
            // overlong forms.
            length = 0;
        }
        // Also refuses a sequence cut off by the end of the script, which keeps the loop below
        // from reading past it.
        if (length == 0 || index + static_cast<std::size_t>(length) > script.size()) {
            throw KeyScriptError(line, column, "the script is not valid UTF-8");
        }
        for (int extra = 1; extra < length; ++extra) {
            const auto next =
                static_cast<unsigned char>(script[index + static_cast<std::size_t>(extra)]);
            if ((next & 0xC0) != 0x80)
                throw KeyScriptError(line, column, "the script is not valid UTF-8");
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        // The upper limit is still needed with lead F4: F4 90 80 80 decodes to 0x110000.
        if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            throw KeyScriptError(line, column, "the script is not valid UTF-8");
        }
        // Stored before the position moves on, so a line break belongs to the line it ends.
        characters.push_back({value, line, column});
        index += static_cast<std::size_t>(length);
        if (value == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return characters;
}

// Good for a single parse, since the steps are moved out at the end. The character list does not
// change after construction, so references into it stay valid while the cursor moves.
class ScriptParser {
  public:
    explicit ScriptParser(std::string_view script) : characters_(decodeUtf8(script)) {}

    std::vector<ScriptStep> parse() {
        while (next_ < characters_.size()) {
            const ScriptCharacter& character = characters_[next_];
            if (character.value == '\n' || character.value == '\r') {
                ++next_;
            } else if (character.value == '{') {
                // braced() moves the cursor past the closing brace itself, unlike the branches
                // around it, which step by one.
                braced(character);
            } else {
                pressKey(characterKey(character));
                ++next_;
            }
        }
        // An unclosed group is reported where it was opened, not at the end of the script.
        if (group_) {
            throw KeyScriptError(groupStart_.line, groupStart_.column,
                                 "{together} is not closed by {/together}");
        }
        return std::move(steps_);
    }

  private:
    static KeyPress characterKey(const ScriptCharacter& character) {
        const auto code = unicodeToCp437(character.value);
        if (!code) {
            std::string shown;
            appendUtf8(shown, character.value);
            throw KeyScriptError(character.line, character.column,
                                 "\"" + shown + "\" is not a code page 437 character");
        }
        return KeyPress{std::string(1, static_cast<char>(*code))};
    }

    // What stands between a "{" and its "}", or a literal "{" for "{{".
    void braced(const ScriptCharacter& open) {
        // Steps over the opening brace. A second one directly after it is tested before any name
        // is gathered, so no name can begin with "{".
        ++next_;
        if (next_ < characters_.size() && characters_[next_].value == '{') {
            pressKey(ordinary('{'));
            ++next_;
            return;
        }
        std::string name;
        for (;; ++next_) {
            // Line breaks are skipped between keys but not within a name, so a forgotten "}" is
            // caught on its own line.
            if (next_ >= characters_.size() || characters_[next_].value == '\n' ||
                characters_[next_].value == '\r') {
                throw KeyScriptError(open.line, open.column, "\"{\" is not closed by \"}\"");
            }
            if (characters_[next_].value == '}') break;
            appendUtf8(name, characters_[next_].value);
        }
        // The cursor is past the "}" before the name is interpreted; faults in the name are placed
        // by the opening brace instead.
        ++next_;
        interpret(name, open);
    }

    // Group marks and directives are recognised before key names. A bare "wait" or "clock" without
    // its space is not a directive and ends up as an unknown key.
    void interpret(const std::string& name, const ScriptCharacter& open) {
        if (name == "together") {
            if (group_)
                throw KeyScriptError(open.line, open.column, "{together} inside {together}");
            // An engaged but empty list is what marks the parser as inside a group.
            group_.emplace();
            groupStart_ = open;
        } else if (name == "/together") {
            if (!group_)
                throw KeyScriptError(open.line, open.column, "{/together} without {together}");
            // Refusing an empty group means that every press step holds at least one press.
            if (group_->empty()) {
                throw KeyScriptError(groupStart_.line, groupStart_.column,
                                     "{together} holds no keys");
            }
            ScriptStep step;
            step.presses = std::move(*group_);
            steps_.push_back(std::move(step));
            // Moving the list out leaves the optional engaged, so this reset is what ends the
            // group; without it later keys would go on being collected.
            group_.reset();
        } else if (name == "snap" || name.starts_with("wait ") || name.starts_with("clock ")) {
            if (group_) {
                throw KeyScriptError(open.line, open.column,
                                     "{" + name + "} cannot stand inside {together}");
            }
            steps_.push_back(directive(name, open));
        } else if (const auto key = keyNamed(name)) {
            pressKey(*key);
        } else {
            throw KeyScriptError(open.line, open.column, "unknown key {" + name + "}");
        }
    }

    // The caller passes only "snap" or a name starting with "wait " or "clock ", so the last
    // branch can take the clock for granted. The substr offsets 5 and 6 skip those prefixes.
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

    // Outside a group "12" makes two steps of one press; inside one it makes a single step of two.
    void pressKey(KeyPress press) {
        if (group_) {
            group_->push_back(std::move(press));
            return;
        }
        ScriptStep step;
        step.presses.push_back(std::move(press));
        steps_.push_back(std::move(step));
    }

    std::vector<ScriptCharacter> characters_;
    std::size_t next_ = 0;
    std::vector<ScriptStep> steps_;
    // Holds the presses gathered since {together}, and is disengaged outside a group.
    std::optional<std::vector<KeyPress>> group_;
    // Meaningful only while a group is open; faults about the group as a whole point here.
    ScriptCharacter groupStart_;
};

// The month must be 1 to 12, since it indexes the table. By the century rule 1900 has 28 days in
// February and 2000 has 29.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + problem),
      line_(line),
      column_(column),
      problem_(problem) {}

std::vector<ScriptStep> parseKeyScript(std::string_view script) {
    return ScriptParser(script).parse();
}

std::optional<ClockReading> parseClockText(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.hh: the separators stand at fixed places, digits everywhere else.
    static constexpr std::string_view form = "dddd-dd-ddTdd:dd:dd.dd";
    // With the lengths equal, the loop can index both texts by the same position.
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t index = 0; index < form.size(); ++index) {
        const bool digitWanted = form[index] == 'd';
        if (digitWanted ? !isDigit(text[index]) : text[index] != form[index]) return std::nullopt;
    }
    const auto field = [&](std::size_t start, std::size_t length) {
        // The dereference relies on the loop above: each field is known to be two or four digits,
        // which wholeNumber accepts.
        return *wholeNumber(text.substr(start, length));
    };
    ClockReading reading{field(0, 4),  field(5, 2),  field(8, 2), field(11, 2),
                         field(14, 2), field(17, 2), field(20, 2)};
    // The month is tested before daysInMonth is called, and the short circuit keeps a month of 00
    // or 13 away from its table. 2001-02-29 is refused here. Hundredths need no test, as two
    // digits cannot exceed 99.
    if (reading.year < 1 || reading.month < 1 || reading.month > 12 || reading.day < 1 ||
        reading.day > daysInMonth(reading.year, reading.month) || reading.hour > 23 ||
        reading.minute > 59 || reading.second > 59) {
        return std::nullopt;
    }
    return reading;
}

}  // namespace quillfern
