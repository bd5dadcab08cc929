// What the main menu costs while it waits: the CPU time (user and system) the process spends
// while a headless run sits in the menu poll for some seconds of real time, against the same
// seconds of a plain sleep as the yardstick. The goal is well under 1% of one core.
//
//   bench_idle_menu [SECONDS]     (default 5)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/os/font_file.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/printer_ports.h"
#include "platform/os/system_command_interpreter.h"
#include "screens/program_run.h"

namespace {

using namespace quillfern;
using Seconds = std::chrono::duration<double>;

Seconds processorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return Seconds(static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Cost {
    Seconds processor;
    Seconds wall;
    double share() const { return 100.0 * processor.count() / wall.count(); }
};

template <typename Work>
Cost measure(Work work) {
    const Seconds processorBefore = processorTime();
    const auto wallBefore = std::chrono::steady_clock::now();
    work();
    return {processorTime() - processorBefore, std::chrono::steady_clock::now() - wallBefore};
}

void report(const char* what, const Cost& cost) {
    std::printf("%-28s %8.2f ms CPU over %6.3f s = %.3f%% of one core\n", what,
                cost.processor.count() * 1000, cost.wall.count(), cost.share());
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    std::string problem;
    const auto font = loadConsoleFont(defaultFontPath, problem);
    if (!font) {
        std::fprintf(stderr, "bench_idle_menu: %s\n", problem.c_str());
        return 2;
    }

    // The shift ends the title's wait with nothing queued, so the whole wait is spent in the
    // menu poll on the real clock; 0 then ends the run.
    const std::string script = "{Shift}{wait " + std::to_string(seconds) + "}0";
    PosixFileService files;
    const auto printerPort = makePrinterPort("/dev/null");
    SystemCommandInterpreter interpreter;
    int status = -1;
    const Cost menu = measure([&] {
        HeadlessHost host(parseKeyScript(script), HeadlessOptions{});
        status = runProgram(host, *font, ProgramServices{files, *printerPort, interpreter});
    });
    const Cost sleep = measure([&] { std::this_thread::sleep_for(Seconds(seconds)); });

    report("idle main menu", menu);
    report("yardstick: plain sleep", sleep);
    std::printf("menu run ended with status %d\n", status);
    return status == 0 ? 0 : 1;
}
