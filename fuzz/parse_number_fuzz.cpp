// parseNumber on arbitrary bytes: it either reads a finite Single with an end position inside the
// text, or raises Overflow or Type mismatch; never anything else.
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
            // What the file form writes reads back to the same text.
            const quillfern::TextString written = quillfern::formatForFile(number.value);
            const quillfern::ParsedNumber again = quillfern::parseNumber(written);
            if (quillfern::formatForFile(again.value) != written) std::abort();
            if (again.end != written.size()) std::abort();
        } catch (const quillfern::RunTimeError& error) {
            if (error.code() != quillfern::overflow && error.code() != quillfern::typeMismatch) {
                std::abort();
            }
        }
    }
    return 0;
}
