#include "console/utf8.h"

namespace quillfern {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The range the second byte of a sequence must fall in. Narrowing it for the leads E0, ED, F0
// and F4 is what refuses overlong forms, surrogates and values past U+10FFFF, and refuses them
// as soon as the second byte arrives.
struct SecondByte {
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

SecondByte secondByteRange(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {};
    }
}

}  // namespace

Utf8Step decodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Utf8Status::character, lead, 1};

    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {Utf8Status::invalid, 0, 1};  // C0, C1 (always overlong), F5-FF, a continuation
    }

    const SecondByte second = secondByteRange(lead);
    for (std::size_t index = 1; index < length; ++index) {
        if (index >= bytes.size()) return {Utf8Status::incomplete, 0, bytes.size()};
        const auto next = static_cast<unsigned char>(bytes[index]);
        const bool allowed =
            index == 1 ? next >= second.low && next <= second.high : isContinuation(next);
        if (!allowed) return {Utf8Status::invalid, 0, index};
        value = (value << 6) | (next & 0x3F);
    }
    return {Utf8Status::character, value, length};
}

}  // namespace quillfern
