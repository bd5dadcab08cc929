// Turns the bytes a terminal sends for its keys into the program's key presses: characters (UTF-8,
// or the encoding of the locale's character set, converted to code page 437), Ctrl combinations as
// their control codes, and the cursor, editing and function keys as extended keys with their PC
// scan codes. A lone Esc cannot be told from the start of a key's sequence until a moment has
// passed with nothing after it, so time is an explicit argument: the decoder keeps an unfinished
// sequence and says when it gives up on it.
#pragma once

#include <chrono>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace quillfern {

// How the terminal encodes the characters it sends: UTF-8, or whatever the character set of the
// C library's LC_CTYPE locale is (ISO-8859-1, ASCII and the like).
enum class InputEncoding { utf8, locale };

class TerminalKeyDecoder {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit TerminalKeyDecoder(InputEncoding encoding = InputEncoding::utf8)
        : encoding_(encoding) {}

    // Terminals send a key's whole sequence in one write; an Esc with nothing behind it for this
    // long was the Esc key itself. Short enough that Esc feels immediate.
    static constexpr std::chrono::milliseconds escapeTimeout{25};

    // The key presses completed by `bytes`, which arrived at `time`.
    std::vector<KeyPress> feed(std::string_view bytes, TimePoint time);
    // The presses of an unfinished sequence whose time ran out by `time` (a lone Esc, or Alt+O).
    std::vector<KeyPress> expire(TimePoint time);
    // When expire has something to give, if a sequence is unfinished.
    std::optional<TimePoint> deadline() const;
    // How many typed characters since the last call had no code page 437 key code, and so
    // queued nothing: the host answers each with the bell.
    int takeRefusedCharacters();

  private:
    enum class Completion { finished, unfinished };
    // Decodes what it can from the front of pending_; stops at an unfinished sequence.
    void decode(std::vector<KeyPress>& out);
    Completion decodeEscape(std::vector<KeyPress>& out);
    Completion decodeCharacter(std::vector<KeyPress>& out);
    Completion decodeLocale(std::vector<KeyPress>& out);
    void pushCharacter(char32_t character, std::vector<KeyPress>& out);

    std::string pending_;
    std::optional<TimePoint> unfinishedSince_;
    InputEncoding encoding_;
    int refused_ = 0;
};

}  // namespace quillfern
