// What a number conversion costs per call: the free form, the money form and reading a file
// item, each over the same fixed set of typical amounts, against the C library writing the same
// values with "%.15e" (the 16-digit expansion every written form starts from) as the yardstick.
// The goal is at most twice the yardstick for each.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "console/number_forms.h"

namespace {

using namespace quillfern;

// Amounts, totals and remainders as a budget holds them, and a few numbers beyond the field.
constexpr std::array<Single, 16> typicalValues = {
    0.0f,     5.0f,        12.5f,   -3.25f, 250.0f,  99999.99f,   1234.56f, 0.1f,
    -417.83f, 2.0f / 3.0f, 1800.0f, 37.99f, -0.004f, 12345678.0f, 1E+20f,   42.42f,
};

std::array<std::string, typicalValues.size()> fileTexts() {
    std::array<std::string, typicalValues.size()> texts;
    for (std::size_t index = 0; index < typicalValues.size(); ++index) {
        texts[index] = formatForFile(typicalValues[index]);
    }
    return texts;
}

void yardstickPrintf(benchmark::State& state) {
    char buffer[32];
    std::size_t index = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.15e",
                      static_cast<double>(typicalValues[index++ % typicalValues.size()]));
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}

void freeForm(benchmark::State& state) {
    std::size_t index = 0;
    for (auto _ : state) {
        TextString text = formatFree(typicalValues[index++ % typicalValues.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void moneyForm(benchmark::State& state) {
    std::size_t index = 0;
    for (auto _ : state) {
        TextString text = formatMoney(typicalValues[index++ % typicalValues.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void reading(benchmark::State& state) {
    const auto texts = fileTexts();
    std::size_t index = 0;
    for (auto _ : state) {
        ParsedNumber number = parseNumber(texts[index++ % texts.size()]);
        benchmark::DoNotOptimize(number);
    }
}

}  // namespace

BENCHMARK(yardstickPrintf);
BENCHMARK(freeForm);
BENCHMARK(moneyForm);
BENCHMARK(reading);

BENCHMARK_MAIN();
