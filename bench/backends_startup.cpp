// Start-up of a real back end: from main to the first frame shown, with the console font, the
// host and the Console made as the program makes them, and the title screen drawn. With "exit"
// the run ends right after that frame; with "hold" the title screen waits for its key as usual.
// Prints the milliseconds to standard error once the display is given back, and the moment on
// the monotonic clock, so that a caller can time the whole start from before the exec. A window's
// frame counts as shown once the X server has its pixels (read back through a connection of our
// own), however long the host holds the frame back.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform/os/font_file.h"
#include "screens/title_screen.h"
#if defined(QUILLFERN_HAVE_TERMINAL)
#include "platform/terminal/terminal_host.h"
#endif
#if defined(QUILLFERN_HAVE_WINDOW)
#include "platform/window/window_host.h"
#endif
#if defined(QUILLFERN_BENCH_X11)
#include "console/palette.h"
#include "screen_watch.h"
#endif

namespace {

using namespace quillfern;
using Clock = std::chrono::steady_clock;

struct FirstFrameShown {};

enum class AfterFirstFrame { exit, hold };

// Passes everything to the real host and notes when the first frame went out.
class FirstFrameTimer : public Host {
  public:
    // `shown`, when given, waits until the frame is really on the screen, or fails.
    using ShownCheck = std::function<bool(const Console&, Host&)>;
    FirstFrameTimer(Host& host, AfterFirstFrame after, ShownCheck shown)
        : host_(host), after_(after), shown_(std::move(shown)) {}

    std::vector<KeyPress> pollKeyPresses(QueueState queue) override {
        return host_.pollKeyPresses(queue);
    }
    std::vector<KeyPress> waitKeyPresses() override { return host_.waitKeyPresses(); }
    void idle(std::chrono::milliseconds timeout) override { host_.idle(timeout); }
    ClockReading now() override { return host_.now(); }
    void bell() override { host_.bell(); }
    void present(const Console& console) override {
        host_.present(console);
        if (!shownAt_ && (!shown_ || shown_(console, host_))) shownAt_ = Clock::now();
        if (after_ == AfterFirstFrame::exit) throw FirstFrameShown{};
    }
    bool enterGraphicsMode() override { return host_.enterGraphicsMode(); }
    void restoreStartupMode() override { host_.restoreStartupMode(); }
    bool consoleRedirected() const override { return host_.consoleRedirected(); }
    void writeConsoleOutput(std::string_view bytes) override { host_.writeConsoleOutput(bytes); }

    std::optional<Clock::time_point> shownAt() const { return shownAt_; }

  private:
    Host& host_;
    AfterFirstFrame after_;
    ShownCheck shown_;
    std::optional<Clock::time_point> shownAt_;
};

#if defined(QUILLFERN_BENCH_X11)
// Until the frame's first and last pixels that are not black are on the X server; the host idles
// meanwhile, so that a frame it holds back is still painted.
bool waitUntilShown(ScreenWatch& watch, const Console& console, Host& host) {
    const Console::Surface& surface = console.surface();
    std::size_t first = 0, last = surface.size() - 1;
    while (first < surface.size() && surface[first] == 0) ++first;
    while (last > first && surface[last] == 0) --last;
    if (first == surface.size()) return true;
    const auto shows = [&](std::size_t index) {
        const Rgb colour = paletteColour(surface[index]);
        return watch.shows("Quillfern Personal Finance", static_cast<int>(index % Console::width),
                           static_cast<int>(index / Console::width),
                           std::uint32_t{colour.red} << 16 | colour.green << 8 | colour.blue);
    };
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (!(shows(first) && shows(last))) {
        if (Clock::now() > giveUp) return false;
        host.idle(std::chrono::milliseconds(1));
    }
    return true;
}
#endif

std::unique_ptr<Host> makeHost(const std::string& display) {
#if defined(QUILLFERN_HAVE_TERMINAL)
    if (display == "terminal") return makeTerminalHost();
#endif
#if defined(QUILLFERN_HAVE_WINDOW)
    if (display == "window") return makeWindowHost();
#endif
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(QUILLFERN_BENCH_X11)
    std::optional<ScreenWatch> watch;
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) watch.emplace();
#endif
    const auto started = Clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s terminal|window [exit|hold]\n", argv[0]);
        return 2;
    }
    const AfterFirstFrame after = argc > 2 && std::strcmp(argv[2], "hold") == 0
                                      ? AfterFirstFrame::hold
                                      : AfterFirstFrame::exit;
    std::string problem;
    const std::optional<Font> font = loadConsoleFont(defaultFontPath, problem);
    if (!font) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::unique_ptr<Host> host = makeHost(argv[1]);
    if (!host) {
        std::fprintf(stderr, "no such display: %s\n", argv[1]);
        return 2;
    }
    FirstFrameTimer::ShownCheck shown;
#if defined(QUILLFERN_BENCH_X11)
    if (watch && watch->open()) {
        shown = [&watch](const Console& console, Host& shownOn) {
            return waitUntilShown(*watch, console, shownOn);
        };
    }
#endif
    FirstFrameTimer timer(*host, after, shown);
    {
        Console console(timer, *font);
        try {
            showTitleScreen(console);
        } catch (const FirstFrameShown&) {
        }
        console.restoreStartupMode();
    }
    if (const auto shown = timer.shownAt()) {
        std::fprintf(stderr, "first frame %.2f ms\n",
                     std::chrono::duration<double, std::milli>(*shown - started).count());
        // For a caller that times from before the program was started (the steady clock is the
        // system's monotonic clock, as Python's time.monotonic_ns reads it).
        std::fprintf(stderr, "shown at %lld ns\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                shown->time_since_epoch())
                                                .count()));
    }
    return 0;
}
