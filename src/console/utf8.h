// UTF-8, the one decoder. Text from the outside world arrives as UTF-8 (key scripts, the
// terminal's input, the window's text input, the command interpreter's output) and is decoded
// here, by one strict rule, before code page 437 (cp437.h) turns it into the program's text.
// Strict: overlong forms (C0 A0 for a space, E0 80 80 for NUL), surrogates and values past
// U+10FFFF are refused, so that no text can sneak a character past a check in another spelling.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillfern {

enum class Utf8Status {
    character,   // a whole character: `character`, taking `length` bytes
    incomplete,  // the bytes so far begin a character but end before it does
    invalid,     // the first `length` bytes begin no character and are refused
};

struct Utf8Step {
    Utf8Status status = Utf8Status::incomplete;
    char32_t character = 0;
    std::size_t length = 0;
};

// Decodes the character at the start of `bytes`. A refused sequence is as long as the bytes that
// could still have begun a character (at least one), so that what follows it is decoded afresh:
// "\xE2\x82" then "A" refuses the two bytes and keeps the "A". Empty input is incomplete.
Utf8Step decodeUtf8(std::string_view bytes);

}  // namespace quillfern
