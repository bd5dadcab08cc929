// What PRINT BUDGET of a full budget (fifteen rows, every week filled in) costs in-process: to a
// PDF document, which is drawn and written whole at the end of the table, against the same table
// to a plain file, a write for each byte. Each iteration is the first table of a run's printer;
// cairo and its font are loaded before the timing starts (the first print of a run also pays for
// loading them: bench/figures.sh times that through the whole program).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console_font.h"
#include "files/printer.h"
#include "operations/print_budget.h"
#include "platform/headless/headless_host.h"
#include "platform/os/printer_ports.h"

namespace {

using namespace quillfern;

BudgetSheet fullBudget() {
    BudgetSheet sheet;
    sheet.weeklySalary = 1800;
    for (int row = 1; row <= expenseRows; ++row) {
        sheet.rows[row].description = "EXPENSE NO. " + std::to_string(row);
        for (int week = 1; week <= weeks; ++week) {
            sheet.rows[row].amounts[week] = static_cast<Single>(row * 10 + week) + 0.25f;
        }
    }
    sheet.refreshTotals();
    return sheet;
}

void printTo(benchmark::State& state, const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillfern-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path directory = pattern;
    const BudgetSheet sheet = fullBudget();
    HeadlessHost host({}, HeadlessOptions{ClockReading{2002, 3, 4, 10, 15, 42, 0}, false, {}});
    Console console(host, benchmarkFont());
    const auto port = makePrinterPort((directory / name).string());
    {
        // The libraries loaded and the font found once, outside the timing.
        Printer warmUp(*port);
        printBudget(console, sheet, warmUp);
        warmUp.closeAtEnd();
    }
    for (auto _ : state) {
        Printer printer(*port);
        printBudget(console, sheet, printer);
        printer.closeAtEnd();
    }
    std::filesystem::remove_all(directory);
}

void PrintBudgetToPdf(benchmark::State& state) {
    printTo(state, "BUDGET.PDF");
}
BENCHMARK(PrintBudgetToPdf)->Unit(benchmark::kMillisecond);

void PrintBudgetToPlainFile(benchmark::State& state) {
    printTo(state, "BUDGET.PRN");
}
BENCHMARK(PrintBudgetToPlainFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
