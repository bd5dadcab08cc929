#include "platform/os/visible_text.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "console/utf8.h"

namespace quillfern {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

// A C1 control written as the character it is in UTF-8.
void appendCharacterEscape(std::string& out, char32_t character) {
    out += "\\u00";
    out += hexDigits[(character >> 4) & 0x0F];
    out += hexDigits[character & 0x0F];
}

bool isLineEnd(unsigned char byte) {
    return byte == '\r' || byte == '\n';
}

// A byte of ASCII: a C0 control or DEL is shown, the rest kept.
void appendAscii(std::string& out, unsigned char byte, LineEnds lineEnds) {
    const bool control = byte < 0x20 || byte == 0x7F;
    if (control && !(lineEnds == LineEnds::kept && isLineEnd(byte))) {
        appendByteEscape(out, byte);
    } else {
        out += static_cast<char>(byte);
    }
}

bool isC1(char32_t character) {
    return character >= 0x80 && character <= 0x9F;
}

}  // namespace

TextEncoding environmentEncoding() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return TextEncoding::ascii;
    const char* codeset = nl_langinfo_l(CODESET, locale);
    TextEncoding encoding = TextEncoding::eightBit;
    if (std::strcmp(codeset, "UTF-8") == 0) {
        encoding = TextEncoding::utf8;
    } else if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
        encoding = TextEncoding::ascii;
    }
    freelocale(locale);
    return encoding;
}

std::string visibleText(std::string_view bytes, TextEncoding encoding, LineEnds lineEnds) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto first = static_cast<unsigned char>(bytes.front());
        if (first < 0x80) {
            appendAscii(out, first, lineEnds);
            bytes.remove_prefix(1);
            continue;
        }
        if (encoding != TextEncoding::utf8) {
            // An 8-bit set's C1 controls, or no character at all in ASCII.
            if (encoding == TextEncoding::ascii || first <= 0x9F) {
                appendByteEscape(out, first);
            } else {
                out += static_cast<char>(first);
            }
            bytes.remove_prefix(1);
            continue;
        }
        const Utf8Step step = decodeUtf8(bytes);
        if (step.status == Utf8Status::character) {
            if (isC1(step.character)) {
                appendCharacterEscape(out, step.character);
            } else {
                out.append(bytes.substr(0, step.length));
            }
            bytes.remove_prefix(step.length);
            continue;
        }
        // Bytes that begin no character, or one cut off at the end: a terminal would read a
        // lone 0x80-0x9F as a control, and the others as nothing it could show.
        const std::size_t refused = std::max<std::size_t>(1, std::min(step.length, bytes.size()));
        for (const char byte : bytes.substr(0, refused)) {
            appendByteEscape(out, static_cast<unsigned char>(byte));
        }
        bytes.remove_prefix(refused);
    }
    return out;
}

std::string visibleConsoleText(std::string_view codePage437, TextEncoding encoding) {
    std::string out;
    out.reserve(codePage437.size());
    for (const char character : codePage437) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x80) {
            appendAscii(out, code, LineEnds::kept);
        } else if (encoding == TextEncoding::utf8) {
            // Code page 437 has no C1 controls: every code from 0x80 up is a glyph.
            appendUtf8(out, cp437ToUnicode(code));
        } else {
            appendByteEscape(out, code);
        }
    }
    return out;
}

}  // namespace quillfern
