// The free form and the file form: a sign place, at most 7 significant digits rounded on the
// 16-digit decimal expansion, and the switch between the plain and the exponent form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/number_forms.h"

namespace quillfern {
namespace {

struct FormCase {
    Single value;
    const char* freeForm;
    const char* fileForm;
};

template <std::size_t count>
void expectForms(const FormCase (&cases)[count]) {
    for (const FormCase& item : cases) {
        SCOPED_TRACE(item.freeForm);
        EXPECT_EQ(formatFree(item.value), item.freeForm);
        EXPECT_EQ(formatForFile(item.value), item.fileForm);
    }
}

TEST(FreeForm, DocumentedValues) {
    const FormCase cases[] = {
        {0.0f, " 0", "0"},
        {5.0f, " 5", "5"},
        {12.5f, " 12.5", "12.5"},
        {-3.25f, "-3.25", "-3.25"},
        {0.5f, " .5", ".5"},
        {-0.5f, "-.5", "-.5"},
        {0.001f, " .001", ".001"},
        {123.45f, " 123.45", "123.45"},
        {2.0f / 3.0f, " .6666667", ".6666667"},
        {1234567.0f, " 1234567", "1234567"},
        {12345678.0f, " 1.234568E+07", "1.234568E+07"},
        {10000000.0f, " 1E+07", "1E+07"},
        {0.0000001f, " .0000001", ".0000001"},
        {0.00000001f, " 1E-08", "1E-08"},
        {0.01234567f, " 1.234567E-02", "1.234567E-02"},
        {1E+20f, " 1E+20", "1E+20"},
    };
    expectForms(cases);
}

TEST(FreeForm, SevenSignificantDigits) {
    const FormCase cases[] = {
        {1.234567f, " 1.234567", "1.234567"},
        {1.2345678f, " 1.234568", "1.234568"},   // 1.2345677614...: the eighth digit 7 rounds up
        {0.12345675f, " .1234567", ".1234567"},  // the Single is 0.12345674633...
        {1234.5675f, " 1234.568", "1234.568"},   // 1234.5675048828125
        {1234567.5f, " 1234568", "1234568"},     // exact half: away from zero
        {-1234567.5f, "-1234568", "-1234568"},
        {123456.7f, " 123456.7", "123456.7"},            // 123456.703125
        {16777217.0f, " 1.677722E+07", "1.677722E+07"},  // the Single is 16777216
        {1.0f / 3.0f, " .3333333", ".3333333"},
        {0.1f, " .1", ".1"},       // 0.100000001490116...: the dropped digits are below a half
        {4.35f, " 4.35", "4.35"},  // 4.349999904632568...: 4.349999|9 rounds up
    };
    expectForms(cases);
}

// Plain when at most 7 digits stand before the point and at most 7 after it.
TEST(FreeForm, PlainOrExponentForm) {
    const FormCase cases[] = {
        {9999999.0f, " 9999999", "9999999"},
        {10000000.0f, " 1E+07", "1E+07"},
        {12000000.0f, " 1.2E+07", "1.2E+07"},
        {0.0000001f, " .0000001", ".0000001"},
        {0.00000015f, " 1.5E-07", "1.5E-07"},  // eight places after the point
        {0.0123456f, " .0123456", ".0123456"},
        {0.000001f, " .000001", ".000001"},
        {9.999999e-8f, " 9.999999E-08", "9.999999E-08"},
        {1234567.0f, " 1234567", "1234567"},
        {123.4567f, " 123.4567", "123.4567"},
        {-0.00000001f, "-1E-08", "-1E-08"},
        {1E+10f, " 1E+10", "1E+10"},
        {1.5E-10f, " 1.5E-10", "1.5E-10"},
    };
    expectForms(cases);
}

// A run of nines in the kept digits becomes zeros and the digit before it grows; all nines
// become 1 with the exponent one larger, which can move a value into the other form.
TEST(FreeForm, RunsOfNinesRoundUp) {
    const FormCase cases[] = {
        {1.2999999f, " 1.3", "1.3"},         // 1.2999999523...: 1.299999|95 -> 1.3
        {0.01f, " .01", ".01"},              // 0.00999999977648...: 9999999|77 -> .01
        {0.000001f, " .000001", ".000001"},  // 9.99999997475e-7 -> 1E-06 written plain
        // 9.99999993922529e-9: rounded to 1E-08 it is too small for the plain form.
        {0.00000001f, " 1E-08", "1E-08"},
        // 9.9999996802856925e37: all seven kept digits are nines.
        {1E+38f, " 1E+38", "1E+38"},
        {99999997952.0f, " 1E+11", "1E+11"},
        // 9999999.5 has no Single; the nearest one is 10000000.
        {9999999.5f, " 1E+07", "1E+07"},
        // 0.99999999 has no Single either; the nearest one is 1.
        {0.99999999f, " 1", "1"},
        {std::nextafter(1.0f, 0.0f), " .9999999", ".9999999"},  // 0.99999994039...
    };
    expectForms(cases);
}

// Singles whose whole decimal expansion ends within 16 digits, worked out without rounding, beside
// those whose expansion runs past it, which are rounded to 16 digits first. A first dropped digit
// of 5 rounds up at the seventh digit either way.
TEST(FreeForm, ExpansionsWithinAndPastSixteenDigits) {
    const FormCase cases[] = {
        {123456.75f, " 123456.8", "123456.8"},                   // exactly 123456.75
        {-0.3125f, "-.3125", "-.3125"},                          // 5/16
        {16777215.0f, " 1.677722E+07", "1.677722E+07"},          // 2^24 - 1, eight digits
        {9007199254740992.0f, " 9.007199E+15", "9.007199E+15"},  // 2^53, sixteen digits
        // The largest Single below 10^16, 9999999198822400, is 16 digits; the next one,
        // 10000000272564224, is 17 and rounds to 1000000027256422 x 10.
        {9999999198822400.0f, " 9.999999E+15", "9.999999E+15"},
        {10000000272564224.0f, " 1E+16", "1E+16"},
        {18014398509481984.0f, " 1.80144E+16", "1.80144E+16"},  // 2^54
        {3.0517578125e-05f, " 3.051758E-05", "3.051758E-05"},   // 2^-15, exactly
        // 2^-24, 5.9604644775390625e-08: seventeen digits.
        {5.9604644775390625e-08f, " 5.960464E-08", "5.960464E-08"},
    };
    expectForms(cases);
}

TEST(FreeForm, ExtremesAndZero) {
    const float largest = std::numeric_limits<float>::max();
    const FormCase cases[] = {
        {largest, " 3.402823E+38", "3.402823E+38"},  // 3.4028234663852886e38
        {-largest, "-3.402823E+38", "-3.402823E+38"},
        {std::numeric_limits<float>::min(), " 1.175494E-38", "1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45", "1.401298E-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45", "-1.401298E-45"},
        {1E-40f, " 9.999946E-41", "9.999946E-41"},  // a denormal: 9.99994610111476e-41
        {-0.0f, " 0", "0"},                         // a negative zero is not negative
    };
    expectForms(cases);
}

}  // namespace
}  // namespace quillfern
