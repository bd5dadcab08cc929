// Reading a number: blanks around and inside it, the sign, point and exponent, the "&" bases,
// the type marks, the 18 digits that count, rounding to the nearest Single, and the two
// failures with their error numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/number_forms.h"
#include "console/run_time_error.h"

namespace quillfern {
namespace {

struct ReadCase {
    std::string text;
    Single value;
    std::size_t end;
};

template <std::size_t count>
void expectReadings(const ReadCase (&cases)[count]) {
    for (const ReadCase& item : cases) {
        SCOPED_TRACE("\"" + item.text + "\"");
        const ParsedNumber number = parseNumber(item.text);
        EXPECT_EQ(number.value, item.value);
        EXPECT_EQ(std::signbit(number.value), std::signbit(item.value));  // no negative zero
        EXPECT_EQ(number.end, item.end);
    }
}

// The error number `text` fails with, 0 when it reads.
int failureOf(const std::string& text) {
    try {
        parseNumber(text);
    } catch (const RunTimeError& error) {
        return error.code();
    }
    return 0;
}

TEST(ParseNumber, DecimalNumbers) {
    const ReadCase cases[] = {
        {"5", 5.0f, 1},
        {"+5", 5.0f, 2},
        {".5", 0.5f, 2},
        {"5.", 5.0f, 2},
        {"12.5", 12.5f, 4},
        {"0.1", 0.1f, 3},
        {"1e3", 1000.0f, 3},
        {"1D3", 1000.0f, 3},
        {"1E+3", 1000.0f, 4},
        {"2.5d-2", 0.025f, 6},
        {"1E", 1.0f, 2},  // an exponent letter with no digits is exponent 0
        {"1e-", 1.0f, 3},
        {"000000000000000000000000001.5", 1.5f, 29},  // leading zeros are not significant
        {"0.0000000001E+11", 10.0f, 16},
        {"1000000000000000000000000000000", 1E+30f, 31},  // digits past 18 keep their place
        {"0.1234567890123456789999", 0.12345679f, 24},
    };
    expectReadings(cases);
}

TEST(ParseNumber, NoMantissaDigitReadsZero) {
    const ReadCase cases[] = {
        {"", 0.0f, 0},   {"   ", 0.0f, 3}, {"-", 0.0f, 1},   {".", 0.0f, 1},
        {"-.", 0.0f, 2}, {"-0", 0.0f, 2},  {"abc", 0.0f, 0}, {",5", 0.0f, 0},
    };
    expectReadings(cases);
}

TEST(ParseNumber, BlanksAroundAndInside) {
    const ReadCase cases[] = {
        {"  \t\n7", 7.0f, 5},
        {"1 000", 1000.0f, 5},
        {"- 5", -5.0f, 3},
        {"1\r2", 12.0f, 3},  // carriage returns are ignored inside too
        {"1 . 5 e 2", 150.0f, 9},
        {"12 , 5", 12.0f, 3},  // the blank after it is skipped: the end
                               // is at the comma
        {"12 \t\n,", 12.0f, 5},
        {"7\r", 7.0f, 1},  // a carriage return after the number is not
                           // skipped
    };
    for (const ReadCase& item : cases) {
        SCOPED_TRACE("\"" + item.text + "\"");
        const ParsedNumber number = parseNumber(item.text);
        EXPECT_EQ(number.value, item.value);
        EXPECT_EQ(number.end, item.end);
    }
}

TEST(ParseNumber, WhereTheNumberEnds) {
    const ReadCase cases[] = {
        {"12abc", 12.0f, 2},  {"12 abc", 12.0f, 3}, {"1.5.3", 1.5f, 3},  // a second point
        {"1+2", 1.0f, 1},  // a sign that does not follow an exponent letter
        {"1e2e3", 100.0f, 3}, {"3,4", 3.0f, 1},
    };
    expectReadings(cases);
}

TEST(ParseNumber, FromAStartPosition) {
    const ParsedNumber number = parseNumber("12, 34 ,x", 3);
    EXPECT_EQ(number.value, 34.0f);
    EXPECT_EQ(number.end, 7u);
}

TEST(ParseNumber, NegativeNumbers) {
    const struct {
        const char* text;
        Single value;
    } cases[] = {
        {"-3.25", -3.25f}, {"-1E-3", -0.001f}, {"-.5", -0.5f}, {"-1 0", -10.0f}, {"&HFFFF", -1.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(parseNumber(item.text).value, item.value);
    }
}

// Octal and hexadecimal: up to FFFF a signed 16-bit number, above that a signed 32-bit one.
TEST(ParseNumber, OtherBases) {
    const ReadCase cases[] = {
        {"&HFF", 255.0f, 4},
        {"&hff", 255.0f, 4},
        {"&H7FFF", 32767.0f, 6},
        {"&H8000", -32768.0f, 6},
        {"&HFFFF", -1.0f, 6},
        {"&H10000", 65536.0f, 7},
        {"&H7FFFFFFF", 2147483648.0f, 10},  // 2147483647 has no Single
        {"&H80000000", -2147483648.0f, 10},
        {"&HFFFFFFFF", -1.0f, 10},
        {"&H1FFFFFFFF", -1.0f, 11},  // past 32 bits only the low 32 are kept
        {"&O17", 15.0f, 4},
        {"&o17", 15.0f, 4},
        {"&17", 15.0f, 3},
        {"&18", 1.0f, 2},  // 8 is no octal digit
        {"&177777", -1.0f, 7},
        {"&HFF rest", 255.0f, 5},
        {"&HFF!", 255.0f, 5},
        {"&H", 0.0f, 2},  // no digit of the base: 0
        {"&", 0.0f, 1},
        {"&H F", 0.0f, 3},  // no blanks inside
    };
    for (const ReadCase& item : cases) {
        SCOPED_TRACE("\"" + item.text + "\"");
        const ParsedNumber number = parseNumber(item.text);
        EXPECT_EQ(number.value, item.value);
        EXPECT_EQ(number.end, item.end);
    }
}

TEST(ParseNumber, AcceptedTypeMarks) {
    const ReadCase cases[] = {
        {"5%", 5.0f, 2},         {"5 %", 5.0f, 3},          {"5!", 5.0f, 2},
        {"5.5!", 5.5f, 4},       {"5#", 5.0f, 2},           {"1E3#", 1000.0f, 4},
        {"32767%", 32767.0f, 6}, {"5&", 5.0f, 2},           {"2147483647&", 2147483648.0f, 11},
        {"&HFFFF%", -1.0f, 7},   {"&H10000&", 65536.0f, 8}, {"5% ,", 5.0f, 3},
    };
    expectReadings(cases);
    EXPECT_EQ(parseNumber("-32768%").value, -32768.0f);
    EXPECT_EQ(parseNumber("-2147483648&").value, -2147483648.0f);
}

TEST(ParseNumber, MisusedTypeMarksAreATypeMismatch) {
    const char* cases[] = {
        "5.5%", "5.%",         "40000%",       "32768%", "-32769%",  "1E2%",
        "1E%",  "2147483648&", "-2147483649&", "1.5&",   "&H10000%", "1 000 000%",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(failureOf(text), ErrorCode::typeMismatch);
    }
}

// The value is the text rounded to a double and that rounded to the nearest Single.
TEST(ParseNumber, RoundsToTheNearestSingle) {
    const float largest = std::numeric_limits<float>::max();
    const float smallest = std::numeric_limits<float>::denorm_min();
    const ReadCase cases[] = {
        {"16777217", 16777216.0f, 8},  // half-way between two Singles: to the even one
        {"16777219", 16777220.0f, 8},
        {"3.4028235E+38", largest, 13},
        {"1.4E-45", smallest, 7},
        {"8E-46", smallest, 5},  // above half the smallest Single (7.006E-46)
        {"7E-46", 0.0f, 5},      // below it
        {"1E-50", 0.0f, 5},      // too small: quietly 0
        {"-1E-50", 0.0f, 6},     // and never a negative zero
        {"1E-99999", 0.0f, 8},
        {"0E99999", 0.0f, 7},
        {"1E-9300000000000000000", 0.0f, 22},
        {"1.17549435E-38", std::numeric_limits<float>::min(), 14},
    };
    expectReadings(cases);
}

// Only 18 significant digits count. 1 + 2^-24 + 2^-53 is the midpoint between the double
// 1 + 2^-24 (itself the midpoint between the Singles 1 and 1 + 2^-23) and the double above it.
// Its first 18 digits lie below it: the double is 1 + 2^-24 and the tie goes to the even
// Single 1. All its digits and a 1 after them would lie above it and give 1 + 2^-23.
TEST(ParseNumber, OnlyEighteenDigitsCount) {
    const std::string midpoint = "1.00000005960464488641292746251565404236316680908203125";
    EXPECT_EQ(parseNumber(midpoint + "1").value, 1.0f);
    EXPECT_EQ(parseNumber("1.00000005960464489").value, 1.00000012f);  // 18 digits above it
    // The midpoint's 19th digit is 6: a 7 there would lie above it, if it counted.
    EXPECT_EQ(parseNumber("1.000000059604644887").value, 1.0f);
    EXPECT_EQ(parseNumber(midpoint + "1").end, midpoint.size() + 1);
}

TEST(ParseNumber, TooLargeIsAnOverflow) {
    const char* cases[] = {
        "1E39",
        "-1E39",
        "3.4028236E+38",
        "3.4028235677973366E+38",  // rounds to the double half-way past the largest Single
        "1D+40",
        "1E99999",  // the exponent stops growing, yet is still far too large
        "0.1E99999999999999999999",
        "1E9300000000000000000",  // beyond 2^63, were the exponent to grow without end
        "1000000000000000000000000000000000000000",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(failureOf(text), ErrorCode::overflow);
    }
}

TEST(ParseNumber, FailuresNameTheCallersSite) {
    const CallSite here = CallSite::current();
    try {
        parseNumber("1E39", 0, here);
        FAIL() << "no overflow";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::overflow);
        EXPECT_EQ(error.site().line(), here.line());
    }
    const unsigned defaultLine = __LINE__ + 2;
    try {
        parseNumber("5.5%");
        FAIL() << "no type mismatch";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::typeMismatch);
        EXPECT_EQ(error.site().line(), defaultLine);
    }
}

}  // namespace
}  // namespace quillfern
