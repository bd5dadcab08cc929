// The money form through "$#####.##": rounding to the cent on the 16-digit expansion, the
// five-place field, and the two wider forms behind a "%" for values that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/number_forms.h"

namespace quillfern {
namespace {

struct MoneyCase {
    Single value;
    const char* expected;
};

template <std::size_t count>
void expectMoney(const MoneyCase (&cases)[count]) {
    for (const MoneyCase& item : cases) {
        SCOPED_TRACE(item.expected);
        EXPECT_EQ(formatMoney(item.value), item.expected);
    }
}

TEST(MoneyForm, DocumentedValues) {
    const MoneyCase cases[] = {
        {0.0f, "$    0.00"},
        {5.0f, "$    5.00"},
        {12.5f, "$   12.50"},
        {-3.25f, "$   -3.25"},
        {0.1f, "$    0.10"},
        {0.125f, "$    0.13"},
        {250.0f, "$  250.00"},
        {99999.99f, "$99999.99"},
        {-9999.99f, "$-9999.99"},
        {-0.004f, "$   -0.00"},
        {-0.5f, "$   -0.50"},
        {100000.0f, "$%100000.00"},
        {-10000.0f, "$%-10000.00"},
        {12345678.0f, "$%12345678.00"},
        {123456789.0f, "$%123456792.00"},
        {1234567890.0f, "$% 1234.57E+06"},
        {-123456789.0f, "$%-1234.57E+05"},
        {1E+20f, "$% 1000.00E+17"},
    };
    expectMoney(cases);
}

// Halves go away from zero on the decimal digits of the expansion, not on the binary value.
TEST(MoneyForm, RoundsToTheCent) {
    const MoneyCase cases[] = {
        {0.125f, "$    0.13"},  // exactly 0.125
        {-0.125f, "$   -0.13"},
        {0.025f, "$    0.03"},      // 0.0250000003725...
        {0.015f, "$    0.01"},      // 0.0149999996647...: below the half
        {0.005f, "$    0.00"},      // 0.00499999988824...: no digit is kept, and 4 rounds down
        {0.0051f, "$    0.01"},     // no digit is kept, and 5 rounds up to one cent
        {0.0001f, "$    0.00"},     // the cents lie left of every digit: 0
        {1.005f, "$    1.00"},      // 1.00499999523...
        {0.995f, "$    1.00"},      // 0.99500000476...: the carry reaches the whole digits
        {12345.675f, "$12345.67"},  // 12345.6748046875
        {1234.5675f, "$ 1234.57"},
        {std::nextafter(1.0f, 0.0f), "$    1.00"},  // 0.99999994039...: a run of nines
        {9.999999f, "$   10.00"},                   // 9.99999904632...: a new whole digit
        {999999.9f, "$%999999.88"},                 // the Single is 999999.875
    };
    expectMoney(cases);
}

TEST(MoneyForm, NegativeValuesKeepTheirSign) {
    const MoneyCase cases[] = {
        {-0.004f, "$   -0.00"},
        {-0.005f, "$   -0.00"},  // -0.00499999988824...
        {-std::numeric_limits<float>::denorm_min(), "$   -0.00"},
        {-0.0f, "$    0.00"},  // a negative zero is not negative
        {-1.0f, "$   -1.00"},
        {-0.1f, "$   -0.10"},
    };
    expectMoney(cases);
}

// The "-" takes one of the five places; past them the text runs wider behind a "%", and more
// than four places past them it becomes the exponent variant.
TEST(MoneyForm, FieldBoundaries) {
    const MoneyCase cases[] = {
        {99999.99f, "$99999.99"},    // 99999.9921875
        {99999.995f, "$99999.99"},   // the nearest Single is 99999.9921875 too
        {100000.0f, "$%100000.00"},  // six places: one past the field
        {-9999.99f, "$-9999.99"},
        {-10000.0f, "$%-10000.00"},
        {999999936.0f, "$%999999936.00"},   // nine places: the widest plain text
        {1000000000.0f, "$% 1000.00E+06"},  // ten places: the exponent variant
        {-12345678.0f, "$%-12345678.00"},   // nine places with the "-"
        {-123456792.0f, "$%-1234.57E+05"},  // ten with the "-"
        // 9999995904 rounds to 6 digits as 1000000, so the exponent grows to 10 - 4 + 1.
        {9999995904.0f, "$% 1000.00E+07"},
        {9999994880.0f, "$% 9999.99E+06"},
        {std::numeric_limits<float>::max(), "$% 3402.82E+35"},
        {-std::numeric_limits<float>::max(), "$%-3402.82E+35"},
    };
    expectMoney(cases);
}

// Every value that rounds to a figure from -9999.99 to 99999.99 takes exactly nine characters.
TEST(MoneyForm, FittingValuesTakeNineCharacters) {
    // Every 7th cent of the range, so that each digit position takes every value.
    for (long cents = -999999; cents <= 9999999; cents += 7) {
        const auto value = static_cast<Single>(static_cast<double>(cents) / 100.0);
        ASSERT_EQ(formatMoney(value).size(), 9u) << value;
    }
    EXPECT_EQ(formatMoney(99999.99f).size(), 9u);
}

}  // namespace
}  // namespace quillfern
