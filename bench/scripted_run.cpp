// What one whole scripted run costs in-process, from the title screen to the end: the shortest
// (straight to the exit), and one that enters a small budget and leaves through the menu.

#include <benchmark/benchmark.h>

#include <string>

#include "console_font.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/printer_ports.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;

void runScript(benchmark::State& state, const std::string& keys) {
    const std::vector<ScriptStep> script = parseKeyScript(keys);
    PosixFileService files;
    const auto printerPort = makePrinterPort("/dev/null");
    SystemCommandInterpreter interpreter;
    const HeadlessOptions options{ClockReading{2002, 3, 4, 10, 15, 42, 0}, false, {}};
    for (auto _ : state) {
        HeadlessHost host(script, options);
        try {
            benchmark::DoNotOptimize(
                runProgram(host, benchmarkFont(), {files, *printerPort, interpreter},
                           ProgramSettings{std::chrono::milliseconds(0), {}, nullptr}));
        } catch (const ScriptExhausted&) {
            state.SkipWithError("the script ran out");
            break;
        }
    }
}

void StartToExit(benchmark::State& state) {
    runScript(state, "0");
}
BENCHMARK(StartToExit);

// A salary, two expenses with an amount each, the empty description that ends the entry, the
// edit question answered 0, and the exit.
void NewBudgetToExit(benchmark::State& state) {
    runScript(state,
              "1500{Enter}"
              "RENT{Enter}1{Enter}400{Enter}0{Enter}"
              "FOOD{Enter}2{Enter}75.5{Enter}0{Enter}"
              "{Enter}0{Enter}0");
}
BENCHMARK(NewBudgetToExit);

}  // namespace

BENCHMARK_MAIN();
