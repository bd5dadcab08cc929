// What one whole scripted run costs in-process, from the title screen to the end: the shortest
// (straight to the exit), and one that enters a small budget and leaves through the menu, its
// files kept in no file system.

#include <benchmark/benchmark.h>

#include <string>

#include "console_font.h"
#include "files/file_service.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/os/printer_ports.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;

// Files kept nowhere: the typed budget left at the exit is written as its recovery file, and a
// run measured a thousand times must cost the program's work, not a thousand files on the disk.
class DiscardedFiles : public FileService {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string&, CallSite site) override {
        raiseError(fileNotFound, site);
    }
    std::unique_ptr<OutputFile> openForWriting(const std::string&, CallSite) override {
        return std::make_unique<Discarded>();
    }
    std::unique_ptr<OutputFile> openNewFile(const std::string&, CallSite) override {
        return std::make_unique<Discarded>();
    }
    std::string stateDirectory(CallSite site) override { raiseError(pathNotFound, site); }

  private:
    class Discarded : public OutputFile {
      public:
        void write(std::string_view bytes, CallSite) override {
            benchmark::DoNotOptimize(bytes.data());
        }
        void commit(CallSite) override {}
    };
};

void runScript(benchmark::State& state, const std::string& keys) {
    const std::vector<ScriptStep> script = parseKeyScript(keys);
    DiscardedFiles files;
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
