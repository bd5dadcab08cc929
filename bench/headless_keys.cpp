// The CPU a scripted key costs the headless program in-process, over a long key script (the
// soak's random keys, or the typing session of bench/typing_session.py), beside its yardstick
// measured in the same run: the same script on a host whose frame does nothing but copy the whole
// 4.8 KB grid, the least a frame for the dumps can cost.
//
//   bench_headless_keys KEY_SCRIPT [RUNS]
// Prints "keys N", "headless X us/key" and "yardstick: grid copy Y us/key" (CPU time, best of
// RUNS runs). Run in a directory with READAT.TXT, as the script may ask for help.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/os/font_file.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/printer_ports.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;

// Each frame copies the whole grid and nothing else.
class GridCopyHost : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    void present(const Console& console) override { grid_ = console.grid(); }

  private:
    Console::Grid grid_{};
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename TheHost>
double runOnce(const std::vector<ScriptStep>& script, const Font& font) {
    PosixFileService files;
    const auto printerPort = makePrinterPort("PRINTER.OUT");
    SystemCommandInterpreter interpreter;
    const HeadlessOptions options{ClockReading{2026, 12, 22, 10, 15, 42, 0}, false, {}};
    TheHost host(script, options);
    const double started = cpuSeconds();
    try {
        runProgram(host, font, {files, *printerPort, interpreter},
                   ProgramSettings{std::chrono::milliseconds(0), {}});
    } catch (const ScriptExhausted&) {
        std::fprintf(stderr, "bench_headless_keys: the script ran out\n");
        std::exit(1);
    }
    return cpuSeconds() - started;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_headless_keys KEY_SCRIPT [RUNS]\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<ScriptStep> script = parseKeyScript(text.str());
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::size_t keys = 0;
    for (const ScriptStep& step : script) keys += step.presses.size();

    std::string problem;
    const auto font = loadConsoleFont(defaultFontPath, problem);
    if (!font) {
        std::fprintf(stderr, "bench_headless_keys: %s\n", problem.c_str());
        return 1;
    }
    double ours = 1e9;
    double yardstick = 1e9;
    // Interleaved, so that a busy moment of the machine weighs on both alike.
    for (int run = 0; run < runs; ++run) {
        ours = std::min(ours, runOnce<HeadlessHost>(script, *font));
        yardstick = std::min(yardstick, runOnce<GridCopyHost>(script, *font));
    }
    std::printf("keys %zu\n", keys);
    std::printf("headless %.3f us/key\n", 1e6 * ours / static_cast<double>(keys));
    std::printf("yardstick: grid copy %.3f us/key\n", 1e6 * yardstick / static_cast<double>(keys));
    return 0;
}
