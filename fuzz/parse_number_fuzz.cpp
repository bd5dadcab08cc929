// parseNumber on arbitrary bytes: it either reads a finite Single with an end position inside the
// text, or raises Overflow or Type mismatch; never anything else.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size() && start < 4; ++start) {
        try {
            const quillfern::ParsedNumber number = quillfern::parseNumber(text, start);
            if (number.end < start || number.end > text.size()) std::abort();
            if (!std::isfinite(number.value)) std::abort();
            // What the file form writes reads back to within half a unit of its seventh
            // digit (plus the float's own rounding). The text itself need not come back: seven
            // decimal digits do not always survive the trip through a float (1E+28 reads as
            // 9.999999E+27).
            const quillfern::TextString written = quillfern::formatForFile(number.value);
            const quillfern::ParsedNumber again = quillfern::parseNumber(written);
            if (again.end != written.size()) std::abort();
            const double tolerance =
                std::max(6e-7 * std::fabs(static_cast<double>(number.value)), 1.5e-45);
            if (std::fabs(static_cast<double>(again.value) - number.value) > tolerance) {
                std::abort();
            }
        } catch (const quillfern::RunTimeError& error) {
            if (error.code() != quillfern::overflow && error.code() != quillfern::typeMismatch) {
                std::abort();
            }
        }
    }
    return 0;
}
