#include "console/number_forms.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/run_time_error.h"

namespace quillfern {

namespace {

// ---------------------------------------------------------------------------------------------
// The decimal expansion and digit rounding
// ---------------------------------------------------------------------------------------------

// A magnitude as D x 10^exponent: 1 to 16 digits (as characters), the first not 0 unless the
// value is zero, which is the single digit 0 with exponent 0.
struct DecimalDigits {
    char digits[17] = {};
    int count = 0;
    int exponent = 0;

    bool isZero() const { return digits[0] == '0'; }
    // The number of digits before the decimal point (p); zero or negative for magnitudes below 1.
    int integerPlaces() const { return isZero() ? 0 : exponent + count; }
    // The digit worth 10^power, 0 where D has none.
    char digitAt(int power) const {
        const int index = exponent + count - 1 - power;
        return index >= 0 && index < count ? digits[index] : '0';
    }
};

void removeTrailingZeros(DecimalDigits& decimal) {
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') {
        --decimal.count;
        ++decimal.exponent;
    }
}

void setZero(DecimalDigits& decimal) {
    decimal.digits[0] = '0';
    decimal.count = 1;
    decimal.exponent = 0;
}

// `value` as "d.ddddddddddddddde+XX" in `buffer`, correctly rounded; returns its end. The web
// build's C++ library has no floating-point to_chars, and its C library's printf is exact, so
// there that serves instead.
const char* scientificText(char* buffer, std::size_t size, double value) {
#if defined(__EMSCRIPTEN__)
    const int length = std::snprintf(buffer, size, "%.15e", value);
    return buffer + length;
#else
    return std::to_chars(buffer, buffer + size, value, std::chars_format::scientific, 15).ptr;
#endif
}

// The digits of a magnitude whose exact value has at most 16 significant digits, as every whole
// number below 10^16 and every amount in halves or quarters has, worked out in whole numbers:
// m x 2^-k is m x 5^k x 10^-k, and with nothing to round the digits are those of m x 5^k. False
// for any other, which the library converts, and which most amounts in cents are (12.34 as a
// Single is 12.340000152587890625).
bool exactExpansion(float magnitude, DecimalDigits& decimal) {
    constexpr std::uint64_t sixteenDigits = 10'000'000'000'000'000;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biasedExponent = static_cast<int>(bits >> 23);
    std::uint64_t whole = bits & 0x7FFFFF;
    int binaryExponent = -149;  // a subnormal's
    if (biasedExponent != 0) {
        whole |= 0x800000;
        binaryExponent = biasedExponent - 150;
    }
    while (binaryExponent < 0 && whole % 2 == 0) {
        whole /= 2;
        ++binaryExponent;
    }
    int exponent = 0;
    if (binaryExponent >= 0) {
        // A whole number; from 2^54 on it is past 16 digits.
        if (static_cast<int>(std::bit_width(whole)) + binaryExponent > 54) return false;
        whole <<= binaryExponent;
    } else {
        for (; binaryExponent < 0; ++binaryExponent, --exponent) {
            // Below 10^16 before, so below 2^64 after.
            whole *= 5;
            if (whole >= sixteenDigits) return false;
        }
    }
    if (whole >= sixteenDigits) return false;
    char* const end = std::to_chars(decimal.digits, decimal.digits + 16, whole).ptr;
    decimal.count = static_cast<int>(end - decimal.digits);
    decimal.exponent = exponent;
    removeTrailingZeros(decimal);
    return true;
}

// The magnitude of `value` rounded to 16 significant digits, trailing zeros removed.
//
// The library conversion rounds an exact tie at the 17th digit to even, where a half should go
// up. That never shows: the two differ only when the 16th digit is even, and raising an even digit
// by one carries into no other digit, so every shorter rounding comes out the same. All 16 digits
// are shown only for whole numbers of 14 digits or more, and no whole Single is such a tie.
DecimalDigits decimalExpansion(Single value) {
    DecimalDigits decimal;
    const float magnitude = std::fabs(value);
    // Infinities and undefined values never arise, since arithmetic reports Overflow instead;
    // should one come here it is written as 0.
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        setZero(decimal);
        return decimal;
    }
    if (exactExpansion(magnitude, decimal)) return decimal;

    // "d.ddddddddddddddde+XX": 16 significant digits, correctly rounded.
    char buffer[32];
    const char* const end = scientificText(buffer, sizeof buffer, static_cast<double>(magnitude));
    decimal.digits[0] = buffer[0];
    std::memcpy(decimal.digits + 1, buffer + 2, 15);
    decimal.count = 16;
    int scientificExponent = 0;
    const char* exponentText = buffer + 18;  // after "d.ddddddddddddddde"
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, end, scientificExponent);
    decimal.exponent = scientificExponent - 15;
    removeTrailingZeros(decimal);
    return decimal;
}

// Digit rounding to `keep` (at least 1) digits: a first dropped digit of 5 or more raises the
// kept ones, the carry running left; all nines become the single digit 1.
void roundToDigits(DecimalDigits& decimal, int keep) {
    if (decimal.count <= keep) return;
    const bool roundUp = decimal.digits[keep] >= '5';
    decimal.exponent += decimal.count - keep;
    decimal.count = keep;
    if (roundUp) {
        int index = keep - 1;
        while (index >= 0 && decimal.digits[index] == '9') {
            decimal.digits[index] = '0';
            --index;
        }
        if (index >= 0) {
            ++decimal.digits[index];
        } else {
            decimal.digits[0] = '1';
            decimal.exponent += decimal.count;
            decimal.count = 1;
        }
    }
    removeTrailingZeros(decimal);
}

void appendExponent(TextString& text, int exponent) {
    text += exponent < 0 ? "-" : "+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// The first 18 significant mantissa digits are all that count toward the value.
constexpr int significantDigitLimit = 18;
// An exponent stops growing once past this.
constexpr long exponentGrowthLimit = 32767;

bool isLeadingBlank(char character) {
    return character == ' ' || character == '\t' || character == '\n';
}

// Inside a decimal number carriage returns are ignored too.
bool isInsideBlank(char character) {
    return isLeadingBlank(character) || character == '\r';
}

}  // namespace

std::size_t skipLeadingBlanks(std::string_view text, std::size_t position) {
    while (position < text.size() && isLeadingBlank(text[position])) ++position;
    return position;
}

namespace {

std::size_t skipInsideBlanks(std::string_view text, std::size_t position) {
    while (position < text.size() && isInsideBlank(text[position])) ++position;
    return position;
}

bool isDecimalDigit(char character) {
    return character >= '0' && character <= '9';
}

char upper(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// The value of `character` as a digit of `base` (8 or 16), or -1.
int digitValue(char character, int base) {
    if (character >= '0' && character <= '7') return character - '0';
    if (base == 8) return -1;
    if (isDecimalDigit(character)) return character - '0';
    const char letter = upper(character);
    if (letter >= 'A' && letter <= 'F') return letter - 'A' + 10;
    return -1;
}

enum class WrittenAs { wholeNumber, withPointOrExponent };

// Accepts the type mark at `position`, if any, and returns the position after it. "%" and "&"
// need a whole number written without point or exponent that fits 16 and 32 bits signed.
std::size_t acceptTypeMark(std::string_view text, std::size_t position, double value,
                           WrittenAs writtenAs, CallSite site) {
    if (position >= text.size()) return position;
    const char mark = text[position];
    if (mark == '!' || mark == '#') return position + 1;
    if (mark == '%' || mark == '&') {
        const double lowest = mark == '%' ? -32768.0 : -2147483648.0;
        const double highest = mark == '%' ? 32767.0 : 2147483647.0;
        if (writtenAs != WrittenAs::wholeNumber || value < lowest || value > highest) {
            raiseError(ErrorCode::typeMismatch, site);
        }
        return position + 1;
    }
    return position;
}

// "&H" hexadecimal, "&O" or "&" octal, from `position` at the "&". Digits beyond 32 bits shift
// the oldest ones out, so only the low 32 bits of a longer number are kept; "&" with no digit of
// its base reads as 0. Up to FFFF the bits are a signed 16-bit number, above that a signed
// 32-bit one.
ParsedNumber parseBasedNumber(std::string_view text, std::size_t position, CallSite site) {
    ++position;  // the "&"
    int base = 8;
    if (position < text.size() && upper(text[position]) == 'H') {
        base = 16;
        ++position;
    } else if (position < text.size() && upper(text[position]) == 'O') {
        ++position;
    }
    std::uint32_t bits = 0;
    int digit = 0;
    while (position < text.size() && (digit = digitValue(text[position], base)) >= 0) {
        bits = bits * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        ++position;
    }
    const std::int32_t whole =
        bits <= 0xFFFF ? static_cast<std::int16_t>(bits) : static_cast<std::int32_t>(bits);
    position = acceptTypeMark(text, position, whole, WrittenAs::wholeNumber, site);
    return {static_cast<Single>(whole), skipLeadingBlanks(text, position)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The written forms
// ---------------------------------------------------------------------------------------------

TextString formatFree(Single value) {
    DecimalDigits decimal = decimalExpansion(value);
    roundToDigits(decimal, 7);
    const int count = decimal.count;
    const int integerPlaces = decimal.exponent + count;

    TextString text;
    text.reserve(16);
    text += value < 0 ? '-' : ' ';
    if (decimal.exponent >= -7 && decimal.exponent <= 7 && integerPlaces <= 7) {
        if (integerPlaces <= 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-integerPlaces), '0');
            text.append(decimal.digits, static_cast<std::size_t>(count));
        } else if (count <= integerPlaces) {
            text.append(decimal.digits, static_cast<std::size_t>(count));
            text.append(static_cast<std::size_t>(integerPlaces - count), '0');
        } else {
            text.append(decimal.digits, static_cast<std::size_t>(integerPlaces));
            text += '.';
            text.append(decimal.digits + integerPlaces,
                        static_cast<std::size_t>(count - integerPlaces));
        }
        return text;
    }
    text += decimal.digits[0];
    if (count > 1) {
        text += '.';
        text.append(decimal.digits + 1, static_cast<std::size_t>(count - 1));
    }
    text += 'E';
    appendExponent(text, integerPlaces - 1);
    return text;
}

TextString formatForFile(Single value) {
    TextString text = formatFree(value);
    if (text.front() == ' ') text.erase(0, 1);
    return text;
}

TextString formatMoney(Single value) {
    constexpr int fieldPlaces = static_cast<int>(MoneyMask.find('.')) - 1;  // the "#####"
    constexpr int widerPlaces = 4;  // how far past the field the plain wider form still goes
    const bool negative = value < 0;

    DecimalDigits decimal = decimalExpansion(value);
    if (!decimal.isZero()) {
        const int keep = decimal.integerPlaces() + 2;  // down to the cents
        if (keep > 0) {
            roundToDigits(decimal, keep);
        } else if (keep == 0 && decimal.digits[0] >= '5') {
            decimal.digits[0] = '1';
            decimal.count = 1;
            decimal.exponent = -2;
        } else {
            setZero(decimal);
        }
    }
    const int integerPlaces = decimal.integerPlaces();
    const int placesNeeded = (integerPlaces > 0 ? integerPlaces : 0) + (negative ? 1 : 0);

    TextString text = "$";
    text.reserve(16);
    if (placesNeeded > fieldPlaces + widerPlaces) {
        roundToDigits(decimal, 6);
        text += '%';
        text += negative ? '-' : ' ';
        for (int index = 0; index < 6; ++index) {
            if (index == 4) text += '.';
            text += index < decimal.count ? decimal.digits[index] : '0';
        }
        text += 'E';
        appendExponent(text, decimal.integerPlaces() - 4);
        return text;
    }

    TextString integerPart;
    if (negative) integerPart += '-';
    if (integerPlaces > 0) {
        for (int power = integerPlaces - 1; power >= 0; --power) {
            integerPart += decimal.digitAt(power);
        }
    } else {
        integerPart += '0';
    }
    if (placesNeeded <= fieldPlaces) {
        // At most five characters: the places needed, or "0" and at most a "-".
        text.append(static_cast<std::size_t>(fieldPlaces) - integerPart.size(), ' ');
    } else {
        text += '%';
    }
    text += integerPart;
    text += '.';
    text += decimal.digitAt(-1);
    text += decimal.digitAt(-2);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

namespace {

// A sign where `end` stands (no blanks before it): whether it is a minus. `end` moves past it.
bool readSign(std::string_view text, std::size_t& end) {
    if (end >= text.size() || (text[end] != '+' && text[end] != '-')) return false;
    return text[end++] == '-';
}

// The significant digits of a number, and how many places the point stands after them
// (negative when some of them are fractional, positive when whole digits past the limit were
// left out).
struct Mantissa {
    char digits[significantDigitLimit + 32];
    int significantCount = 0;
    long placeShift = 0;
    bool pointSeen = false;
};

// Reads digits and one point from `end`, blanks among them allowed; `end` moves just past the
// last character that belongs to them.
Mantissa readMantissa(std::string_view text, std::size_t& end) {
    Mantissa mantissa;
    for (;;) {
        const std::size_t position = skipInsideBlanks(text, end);
        if (position >= text.size()) break;
        const char character = text[position];
        if (isDecimalDigit(character)) {
            if (mantissa.significantCount == 0 && character == '0') {
                if (mantissa.pointSeen) --mantissa.placeShift;
            } else if (mantissa.significantCount < significantDigitLimit) {
                mantissa.digits[mantissa.significantCount++] = character;
                if (mantissa.pointSeen) --mantissa.placeShift;
            } else if (!mantissa.pointSeen) {
                ++mantissa.placeShift;
            }
        } else if (character == '.' && !mantissa.pointSeen) {
            mantissa.pointSeen = true;
        } else {
            break;
        }
        end = position + 1;
    }
    return mantissa;
}

struct Exponent {
    bool seen = false;
    long value = 0;
};

// Reads an exponent, "E" or "D" with an optional sign and digits, blanks among them allowed;
// `end` moves past it. Digits past the point where the number is surely too large or too small
// change nothing.
Exponent readExponent(std::string_view text, std::size_t& end) {
    std::size_t position = skipInsideBlanks(text, end);
    if (position >= text.size() || (upper(text[position]) != 'E' && upper(text[position]) != 'D')) {
        return {};
    }
    end = position + 1;
    std::size_t signEnd = skipInsideBlanks(text, end);
    const std::size_t signStart = signEnd;
    const bool negative = readSign(text, signEnd);
    if (signEnd != signStart) end = signEnd;
    long value = 0;
    for (;;) {
        position = skipInsideBlanks(text, end);
        if (position >= text.size() || !isDecimalDigit(text[position])) break;
        if (value <= exponentGrowthLimit) value = value * 10 + (text[position] - '0');
        end = position + 1;
    }
    return {true, negative ? -value : value};
}

// The digits times ten to the power of `exponent`, to the nearest double. The C library's
// conversion of "DDDeX" is exact, which building the value digit by digit in floating point
// would not be.
double magnitudeOf(Mantissa& mantissa, long exponent) {
    if (mantissa.significantCount == 0) return 0;
    const long decimalExponent = exponent + mantissa.placeShift;
    char* const digits = mantissa.digits;
    digits[mantissa.significantCount] = 'e';
    char* const exponentEnd = std::to_chars(digits + mantissa.significantCount + 1,
                                            digits + sizeof mantissa.digits - 1, decimalExponent)
                                  .ptr;
    *exponentEnd = '\0';
    return std::strtod(digits, nullptr);
}

}  // namespace

ParsedNumber parseNumber(std::string_view text, std::size_t start, CallSite site) {
    const std::size_t position = skipLeadingBlanks(text, start);
    if (position < text.size() && text[position] == '&') {
        return parseBasedNumber(text, position, site);
    }

    // Where the number ends: just after the last character that belongs to it.
    std::size_t numberEnd = position;
    const bool negative = readSign(text, numberEnd);
    Mantissa mantissa = readMantissa(text, numberEnd);
    const Exponent exponent = readExponent(text, numberEnd);
    const double magnitude = magnitudeOf(mantissa, exponent.value);

    const std::size_t markPosition = skipInsideBlanks(text, numberEnd);
    const WrittenAs writtenAs = mantissa.pointSeen || exponent.seen ? WrittenAs::withPointOrExponent
                                                                    : WrittenAs::wholeNumber;
    const std::size_t afterMark =
        acceptTypeMark(text, markPosition, negative ? -magnitude : magnitude, writtenAs, site);
    if (afterMark != markPosition) numberEnd = afterMark;

    // Rounding to the nearest Single, ties to even; a magnitude at or past the half-way point
    // above the largest Single becomes infinite and is too large.
    const auto single = static_cast<Single>(magnitude);
    if (!std::isfinite(single)) raiseError(ErrorCode::overflow, site);
    // Zero, however written or reached by underflow, reads as a plain 0.
    const Single value = single == 0 ? 0.0f : (negative ? -single : single);
    return {value, skipLeadingBlanks(text, numberEnd)};
}

// ---------------------------------------------------------------------------------------------
// Printing on the console
// ---------------------------------------------------------------------------------------------

void printNumber(Console& console, Single value, PrintEnd end) {
    console.printText(formatFree(value) + ' ', end);
}

void printMoney(Console& console, Single value, PrintEnd end) {
    console.writeText(formatMoney(value));
    console.endItem(end);
}

}  // namespace quillfern
