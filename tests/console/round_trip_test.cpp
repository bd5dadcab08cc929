// Properties over many Singles of every magnitude: the file form read back and written again is
// the same text, the free form never shows more than 7 significant digits, and the number it
// shows lies within half a unit of its last digit of the value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "console/number_forms.h"

namespace quillfern {
namespace {

// A finite Single from random bits, so that every binary exponent is equally likely.
Single randomSingle(std::mt19937& generator) {
    for (;;) {
        const std::uint32_t bits = generator();
        Single value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) return value;
    }
}

struct Mantissa {
    std::string digits;  // without the point and leading zeros
    int lastDigitPower = 0;
};

// The significant digits of a free or file form and the power of ten of the last one.
Mantissa mantissaOf(const std::string& text) {
    Mantissa mantissa;
    const std::size_t exponentAt = text.find('E');
    const std::string body = text.substr(0, exponentAt);
    const int exponent =
        exponentAt == std::string::npos ? 0 : std::stoi(text.substr(exponentAt + 1));
    int placesAfterPoint = 0;
    bool pointSeen = false;
    for (const char character : body) {
        if (character == '.') {
            pointSeen = true;
        } else if (character >= '0' && character <= '9') {
            if (pointSeen) ++placesAfterPoint;
            if (!mantissa.digits.empty() || character != '0') mantissa.digits += character;
        }
    }
    // Whole numbers in the plain form may end in zeros that are padding, not digits.
    int trailingZeros = 0;
    if (!pointSeen) {
        while (mantissa.digits.size() > 1 && mantissa.digits.back() == '0') {
            mantissa.digits.pop_back();
            ++trailingZeros;
        }
    }
    mantissa.lastDigitPower = exponent - placesAfterPoint + trailingZeros;
    return mantissa;
}

TEST(NumberFormProperties, OverManySingles) {
    std::mt19937 generator(20261222);
    for (int round = 0; round < 200000; ++round) {
        // Every fourth value is an amount of cents of a plausible budget.
        const Single value =
            round % 4 == 0
                ? static_cast<Single>(static_cast<double>(generator() % 20000000) / 100.0 - 50000.0)
                : randomSingle(generator);

        const std::string fileForm = formatForFile(value);
        const ParsedNumber readBack = parseNumber(fileForm);
        ASSERT_EQ(readBack.end, fileForm.size()) << fileForm;
        ASSERT_EQ(formatForFile(readBack.value), fileForm) << value;

        const std::string freeForm = formatFree(value);
        const Mantissa mantissa = mantissaOf(freeForm);
        ASSERT_LE(mantissa.digits.size(), 7u) << freeForm;

        // The shown number against the value, in double precision, which holds every Single
        // exactly; the 16-digit expansion may add a rounding of 10^-16 of the value.
        const double shown = std::strtod(freeForm.c_str(), nullptr);
        const double halfUnit = 0.5 * std::pow(10.0, mantissa.lastDigitPower);
        const double difference = std::fabs(shown - static_cast<double>(value));
        ASSERT_LE(difference, halfUnit * (1 + 1e-9) + std::fabs(value) * 1e-16)
            << freeForm << " for " << value;
    }
}

}  // namespace
}  // namespace quillfern
