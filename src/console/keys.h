// The codes keys put in the key queue. An ordinary key is its one code page 437 character; an
// extended key is two characters, code 0 and the key's PC scan code. Every back end and the key
// script produce these, and the line editor and the menu read them; this is the one table.
#pragma once

#include <optional>
#include <string>

#include "console/host.h"

namespace quillfern::keys {

// Ordinary keys that have a name.
inline constexpr char backspace = 8;
inline constexpr char tab = 9;
inline constexpr char enter = 13;
inline constexpr char escape = 27;

// Scan codes of the extended keys.
enum ScanCode : unsigned char {
    shiftTab = 15,
    altQ = 16,
    altW = 17,
    altE = 18,
    altR = 19,
    altT = 20,
    altY = 21,
    altU = 22,
    altI = 23,
    altO = 24,
    altP = 25,
    altA = 30,
    altS = 31,
    altD = 32,
    altF = 33,
    altG = 34,
    altH = 35,
    altJ = 36,
    altK = 37,
    altL = 38,
    altZ = 44,
    altX = 45,
    altC = 46,
    altV = 47,
    altB = 48,
    altN = 49,
    altM = 50,
    f1 = 59,
    f2 = 60,
    f3 = 61,
    f4 = 62,
    f5 = 63,
    f6 = 64,
    f7 = 65,
    f8 = 66,
    f9 = 67,
    f10 = 68,
    home = 71,
    up = 72,
    pageUp = 73,
    left = 75,
    right = 77,
    end = 79,
    down = 80,
    pageDown = 81,
    insert = 82,
    del = 83,
    shiftF1 = 84,  // to shiftF10 = 93
    ctrlF1 = 94,   // to ctrlF10 = 103
    altF1 = 104,   // to altF10 = 113
    ctrlLeft = 115,
    ctrlRight = 116,
    ctrlEnd = 117,
    ctrlPageDown = 118,
    ctrlHome = 119,
    alt1 = 120,  // to alt9 = 128, then alt0 = 129
    alt0 = 129,
    ctrlPageUp = 132,
    f11 = 133,
    f12 = 134,
    shiftF11 = 135,
    shiftF12 = 136,
    ctrlF11 = 137,
    ctrlF12 = 138,
    altF11 = 139,
    altF12 = 140,
};

// The queue code of an extended key.
inline std::string extended(unsigned char scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// The press of an ordinary key, by its code page 437 code, and of an extended key, by its scan
// code, as every back end's key table gives them.
inline KeyPress ordinaryKey(unsigned char code) {
    return {std::string(1, static_cast<char>(code))};
}
inline KeyPress extendedKey(unsigned char scanCode) {
    return {extended(scanCode)};
}
// Ctrl+Break, which puts no code in the queue: the break is recorded for the next line entry.
inline KeyPress breakKey() {
    return {"", true};
}
// A key that puts no code in the queue (a shift, control, alternate or lock key alone).
inline KeyPress codelessKey() {
    return {""};
}

// The scan code of an extended key code, or 0 for an ordinary one.
inline unsigned char scanCodeOf(const std::string& code) {
    return code.size() == 2 && code[0] == '\0' ? static_cast<unsigned char>(code[1]) : 0;
}

// The scan code of Alt with a letter: the letters' keyboard positions are not in order.
inline unsigned char altLetter(char upperLetter) {
    static constexpr unsigned char codes[26] = {
        altA, altB, altC, altD, altE, altF, altG, altH, altI, altJ, altK, altL, altM,
        altN, altO, altP, altQ, altR, altS, altT, altU, altV, altW, altX, altY, altZ};
    return codes[upperLetter - 'A'];
}

// The scan code of Alt with a capital letter or a digit; nothing for any other character. Alt+1
// to Alt+9 come first in scan-code order, Alt+0 after them, as on the keyboard.
inline std::optional<unsigned char> altOf(char upperLetterOrDigit) {
    if (upperLetterOrDigit >= 'A' && upperLetterOrDigit <= 'Z')
        return altLetter(upperLetterOrDigit);
    if (upperLetterOrDigit == '0') return alt0;
    if (upperLetterOrDigit >= '1' && upperLetterOrDigit <= '9')
        return static_cast<unsigned char>(alt1 + (upperLetterOrDigit - '1'));
    return std::nullopt;
}

// The modifier keys held with a key.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The scan code of function key `number` (1-12) with its modifiers: Alt wins over Ctrl over
// Shift, as on the PC keyboard.
inline unsigned char functionKey(int number, KeyModifiers modifiers) {
    const auto [shift, control, alt] = modifiers;
    if (number <= 10) {
        const int offset = number - 1;
        if (alt) return static_cast<unsigned char>(altF1 + offset);
        if (control) return static_cast<unsigned char>(ctrlF1 + offset);
        if (shift) return static_cast<unsigned char>(shiftF1 + offset);
        return static_cast<unsigned char>(f1 + offset);
    }
    const bool eleven = number == 11;
    if (alt) return eleven ? altF11 : altF12;
    if (control) return eleven ? ctrlF11 : ctrlF12;
    if (shift) return eleven ? shiftF11 : shiftF12;
    return eleven ? f11 : f12;
}

}  // namespace quillfern::keys
