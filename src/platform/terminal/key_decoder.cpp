#include "platform/terminal/key_decoder.h"

#include "console/cp437.h"
#include "console/keys.h"
#include "console/utf8.h"

namespace quillfern {

namespace {

constexpr char escape = '\x1b';

// The keys a sequence can name, before the modifiers are applied.
enum class NamedKey {
    up,
    down,
    left,
    right,
    home,
    end,
    insert,
    del,
    pageUp,
    pageDown,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    shiftTab,
    pause,
    unknown,
};

using Modifiers = keys::KeyModifiers;

// The xterm modifier parameter, less one, is a bit set: Shift 1, Alt 2, Ctrl 4.
Modifiers modifiersOf(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {.shift = (bits & 1) != 0, .control = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

// The key press of a named key. Combinations the PC keyboard gives no code of their own in the
// key table (Shift+Up, Alt+Home and the like) arrive as the plain key.
std::optional<KeyPress> pressOf(NamedKey key, Modifiers modifiers) {
    const bool control = modifiers.control;
    switch (key) {
        case NamedKey::up:
            return keys::extendedKey(keys::up);
        case NamedKey::down:
            return keys::extendedKey(keys::down);
        case NamedKey::left:
            return keys::extendedKey(control ? keys::ctrlLeft : keys::left);
        case NamedKey::right:
            return keys::extendedKey(control ? keys::ctrlRight : keys::right);
        case NamedKey::home:
            return keys::extendedKey(control ? keys::ctrlHome : keys::home);
        case NamedKey::end:
            return keys::extendedKey(control ? keys::ctrlEnd : keys::end);
        case NamedKey::pageUp:
            return keys::extendedKey(control ? keys::ctrlPageUp : keys::pageUp);
        case NamedKey::pageDown:
            return keys::extendedKey(control ? keys::ctrlPageDown : keys::pageDown);
        case NamedKey::insert:
            return keys::extendedKey(keys::insert);
        case NamedKey::del:
            return keys::extendedKey(keys::del);
        case NamedKey::shiftTab:
            return keys::extendedKey(keys::shiftTab);
        case NamedKey::pause:
            return keys::breakKey();
        case NamedKey::unknown:
            return std::nullopt;
        default:
            break;
    }
    const int number = static_cast<int>(key) - static_cast<int>(NamedKey::f1) + 1;
    return keys::extendedKey(keys::functionKey(number, modifiers));
}

// "ESC [ n ~": the editing and function keys by number.
NamedKey tildeKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return NamedKey::home;
        case 2:
            return NamedKey::insert;
        case 3:
            return NamedKey::del;
        case 4:
        case 8:
            return NamedKey::end;
        case 5:
            return NamedKey::pageUp;
        case 6:
            return NamedKey::pageDown;
        case 11:
            return NamedKey::f1;
        case 12:
            return NamedKey::f2;
        case 13:
            return NamedKey::f3;
        case 14:
            return NamedKey::f4;
        case 15:
            return NamedKey::f5;
        case 17:
            return NamedKey::f6;
        case 18:
            return NamedKey::f7;
        case 19:
            return NamedKey::f8;
        case 20:
            return NamedKey::f9;
        case 21:
            return NamedKey::f10;
        case 23:
            return NamedKey::f11;
        case 24:
            return NamedKey::f12;
        default:
            return NamedKey::unknown;
    }
}

// The final letter of "ESC [ A" or "ESC O A" and their modified forms.
NamedKey letterKey(char final) {
    switch (final) {
        case 'A':
            return NamedKey::up;
        case 'B':
            return NamedKey::down;
        case 'C':
            return NamedKey::right;
        case 'D':
            return NamedKey::left;
        case 'H':
            return NamedKey::home;
        case 'F':
            return NamedKey::end;
        case 'P':
            return NamedKey::f1;
        case 'Q':
            return NamedKey::f2;
        case 'R':
            return NamedKey::f3;
        case 'S':
            return NamedKey::f4;
        case 'Z':
            return NamedKey::shiftTab;
        default:
            return NamedKey::unknown;
    }
}

// The numbers of a control sequence's parameter string, "1;5" giving {1, 5}.
std::vector<int> parametersOf(std::string_view text) {
    std::vector<int> numbers{0};
    for (const char character : text) {
        if (character == ';' || character == ':') {
            numbers.push_back(0);
        } else if (character >= '0' && character <= '9') {
            numbers.back() = numbers.back() * 10 + (character - '0');
            if (numbers.back() > 100000) numbers.back() = 100000;
        }
    }
    return numbers;
}

// The kitty keyboard protocol's number of the Pause key: the only terminal route that reports
// Pause/Break at all.
constexpr int kittyPauseKey = 57362;

// A character typed with Alt held, which terminals send behind an Esc.
std::optional<KeyPress> altPressOf(unsigned char character) {
    const char upper = character >= 'a' && character <= 'z' ? static_cast<char>(character - 32)
                                                            : static_cast<char>(character);
    if (auto code = keys::altOf(upper)) return keys::extendedKey(*code);
    return std::nullopt;
}

// A single byte that is a key of its own.
std::optional<KeyPress> bytePressOf(unsigned char byte) {
    if (byte == 0) return std::nullopt;  // Ctrl+Space: the typed code 0, which the program ignores
    if (byte == 127)
        return keys::ordinaryKey(keys::backspace);  // what terminals send for Backspace
    return keys::ordinaryKey(byte);
}

}  // namespace

std::vector<KeyPress> TerminalKeyDecoder::feed(std::string_view bytes, TimePoint time) {
    std::vector<KeyPress> out = expire(time);
    pending_.append(bytes);
    decode(out);
    if (pending_.empty()) {
        unfinishedSince_.reset();
    } else if (!unfinishedSince_) {
        unfinishedSince_ = time;
    }
    return out;
}

std::vector<KeyPress> TerminalKeyDecoder::expire(TimePoint time) {
    std::vector<KeyPress> out;
    if (!unfinishedSince_ || time < *unfinishedSince_ + escapeTimeout) return out;
    // What is left is an unfinished sequence that nothing completed in time.
    if (pending_.size() == 2 && pending_[0] == escape && pending_[1] == 'O') {
        out.push_back(keys::extendedKey(keys::altO));
        pending_.clear();
    } else if (!pending_.empty() && pending_[0] == escape) {
        out.push_back(keys::ordinaryKey(keys::escape));
        pending_.erase(0, 1);
    } else {
        pending_.erase(0, 1);  // the start of a character whose rest never came
    }
    decode(out);
    unfinishedSince_.reset();
    if (!pending_.empty()) unfinishedSince_ = time;
    return out;
}

std::optional<TerminalKeyDecoder::TimePoint> TerminalKeyDecoder::deadline() const {
    if (!unfinishedSince_) return std::nullopt;
    return *unfinishedSince_ + escapeTimeout;
}

void TerminalKeyDecoder::decode(std::vector<KeyPress>& out) {
    while (!pending_.empty()) {
        const auto byte = static_cast<unsigned char>(pending_[0]);
        Completion completion = Completion::finished;
        if (byte == static_cast<unsigned char>(escape)) {
            completion = decodeEscape(out);
        } else if (byte >= 0x80) {
            completion =
                encoding_ == InputEncoding::utf8 ? decodeCharacter(out) : decodeLocale(out);
        } else {
            out.push_back(bytePressOf(byte).value_or(KeyPress{}));
            pending_.erase(0, 1);
        }
        if (completion == Completion::unfinished) return;
    }
}

TerminalKeyDecoder::Completion TerminalKeyDecoder::decodeEscape(std::vector<KeyPress>& out) {
    if (pending_.size() < 2) return Completion::unfinished;
    const char introducer = pending_[1];

    if (introducer == '[') {
        // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
        if (pending_.size() >= 3 && pending_[2] == '[') {
            if (pending_.size() < 4) return Completion::unfinished;
            const char final = pending_[3];
            if (final >= 'A' && final <= 'E') {
                out.push_back(*pressOf(
                    static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (final - 'A')), {}));
            }
            pending_.erase(0, 4);
            return Completion::finished;
        }
        // A control sequence: parameter bytes, intermediate bytes, then one final byte. rxvt ends
        // a Shift+key sequence in "$", an intermediate byte elsewhere; no key sends one otherwise.
        std::size_t end = 2;
        while (end < pending_.size() && pending_[end] != '$' &&
               static_cast<unsigned char>(pending_[end]) >= 0x20 &&
               static_cast<unsigned char>(pending_[end]) <= 0x3F) {
            ++end;
        }
        if (end >= pending_.size()) return Completion::unfinished;
        const char final = pending_[end];
        const std::vector<int> parameters =
            parametersOf(std::string_view(pending_).substr(2, end - 2));
        Modifiers modifiers = modifiersOf(parameters.size() > 1 ? parameters[1] : 0);
        NamedKey key = NamedKey::unknown;
        if (final == '~') {
            key = tildeKey(parameters[0]);
        } else if (final == '^' || final == '$' || final == '@') {
            // rxvt's numbered keys with Ctrl ("^"), Shift ("$") or both ("@").
            key = tildeKey(parameters[0]);
            modifiers.control = final != '$';
            modifiers.shift = final != '^';
        } else if (final >= 'a' && final <= 'd') {
            // rxvt's Shift+arrows, "ESC [ a" to "ESC [ d".
            key = letterKey(static_cast<char>(final - 'a' + 'A'));
        } else if (final == 'u') {
            if (parameters[0] == kittyPauseKey && modifiers.control) key = NamedKey::pause;
        } else {
            key = letterKey(final);
        }
        out.push_back(pressOf(key, modifiers).value_or(KeyPress{}));
        pending_.erase(0, end + 1);
        return Completion::finished;
    }

    if (introducer == 'O') {
        if (pending_.size() < 3) return Completion::unfinished;
        const char final = pending_[2];
        std::optional<KeyPress> press;
        switch (final) {
            case 'M':
                press = keys::ordinaryKey(keys::enter);
                break;  // the keypad's Enter
            case 'c':
                press = keys::extendedKey(keys::ctrlRight);
                break;  // rxvt's Ctrl+arrows
            case 'd':
                press = keys::extendedKey(keys::ctrlLeft);
                break;
            case 'a':
            case 'b':
                press = pressOf(final == 'a' ? NamedKey::up : NamedKey::down, {});
                break;
            default:
                press = pressOf(letterKey(final), {});
        }
        out.push_back(press.value_or(KeyPress{}));
        pending_.erase(0, 3);
        return Completion::finished;
    }

    if (introducer == escape) {
        // Esc pressed twice, or Esc before a key's sequence: the first is a key of its own.
        out.push_back(keys::ordinaryKey(keys::escape));
        pending_.erase(0, 1);
        return Completion::finished;
    }

    const auto character = static_cast<unsigned char>(introducer);
    if (auto press = altPressOf(character)) {
        out.push_back(*press);
        pending_.erase(0, 2);
        return Completion::finished;
    }
    // Alt with a key the PC keyboard gives no code for: Esc, then the key as typed.
    out.push_back(keys::ordinaryKey(keys::escape));
    pending_.erase(0, 1);
    return Completion::finished;
}

TerminalKeyDecoder::Completion TerminalKeyDecoder::decodeCharacter(std::vector<KeyPress>& out) {
    const Utf8Step step = decodeUtf8(pending_);
    if (step.status == Utf8Status::incomplete) return Completion::unfinished;
    pending_.erase(0, step.length);
    // A refused sequence (a stray continuation byte, a broken or overlong character) is no
    // character: it is dropped, and what follows it is decoded afresh.
    if (step.status == Utf8Status::invalid) return Completion::finished;
    pushCharacter(step.character, out);
    return Completion::finished;
}

TerminalKeyDecoder::Completion TerminalKeyDecoder::decodeLocale(std::vector<KeyPress>& out) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, pending_.data(), pending_.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return Completion::unfinished;
    if (length == static_cast<std::size_t>(-1) || length == 0) {
        // A byte the character set has no character for: typed, but nothing the code page has.
        pending_.erase(0, 1);
        ++refused_;
        out.push_back(KeyPress{});
        return Completion::finished;
    }
    pending_.erase(0, length);
    // The C library's wide characters are Unicode code points.
    pushCharacter(static_cast<char32_t>(character), out);
    return Completion::finished;
}

void TerminalKeyDecoder::pushCharacter(char32_t character, std::vector<KeyPress>& out) {
    // Characters outside the code page have no key code: their press queues nothing.
    const auto code = unicodeToCp437(character);
    if (code && *code >= 0x20) {
        out.push_back(keys::ordinaryKey(*code));
    } else {
        ++refused_;
        out.push_back(KeyPress{});
    }
}

int TerminalKeyDecoder::takeRefusedCharacters() {
    const int refused = refused_;
    refused_ = 0;
    return refused;
}

}  // namespace quillfern
