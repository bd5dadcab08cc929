// The headless back end: the keyboard is a key script, the clock may stand still, and nothing is
// shown. Tests, benchmarks and scripts drive the whole program through it. A scripted key is
// pressed at the moment the program next reads the keyboard with nothing waiting: a poll of an
// empty queue, a wait, or the line editor finding the queue empty. It keeps the last frame it
// was shown, and a copy of it at each snapshot step, for the dumps; of each frame it copies only
// the cells that changed. It pulls the steps from a
// ScriptSource one at a time and holds only the next one, so a long script costs it nothing.
#pragma once

#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "platform/headless/screen_dump.h"
#include "platform/headless/script_step.h"
#include "platform/os/host_signals.h"

namespace quillfern {

struct HeadlessOptions {
    std::optional<ClockReading> fixedClock;  // without it, the real clock
    bool consoleRedirected = false;
    std::function<void()> onSnapshot;  // called at each snapshot step, after it is taken
    // The process's signals, answered at each key read as the real displays answer them; none in
    // tests that run the program in-process.
    HostSignals* signals = nullptr;
    // Whether the pixels of the frames shown are kept too (for a PNG of the last one); the
    // characters and colours always are. Copying the surface is most of what a frame costs.
    bool keepsSurface = false;
    // Whether anything reads the console's pixels (a PNG, a test of them); a run that dumps only
    // text has the console paint its lines only when something is drawn over them.
    bool showsPixels = true;
};

class HeadlessHost : public Host {
  public:
    HeadlessHost(std::vector<ScriptStep> script, HeadlessOptions options);
    // `Source` is deduced so that `HeadlessHost({}, options)` still means a list of no steps.
    template <std::derived_from<ScriptSource> Source>
    HeadlessHost(std::unique_ptr<Source> script, HeadlessOptions options)
        : script_(std::move(script)), options_(std::move(options)) {
        if (options_.keepsSurface) lastSurface_ = std::make_unique<Console::Surface>();
        loadNextStep();
    }

    std::vector<KeyPress> pollKeyPresses(QueueState queue) override;
    std::vector<KeyPress> waitKeyPresses() override;
    void idle(std::chrono::milliseconds timeout) override;
    ClockReading now() override;
    void bell() override { ++bells_; }
    void present(const Console& console) override;
    bool showsPixels() const override { return options_.showsPixels; }
    bool enterGraphicsMode() override { return true; }
    void restoreStartupMode() override { restored_ = true; }
    bool consoleRedirected() const override { return options_.consoleRedirected; }
    void writeConsoleOutput(std::string_view bytes) override;

    int bells() const { return bells_; }
    int frames() const { return frames_; }
    bool restored() const { return restored_; }
    bool scriptFinished() const { return !step_.has_value(); }
    const std::string& consoleOutput() const { return consoleOutput_; }

    // The last frame shown before the display was restored (all blank before the first one).
    // Its pixels only when the options keep the surface; all 0 otherwise.
    const ScreenCells& lastCells() const { return lastCells_; }
    const Console::Surface& lastSurface() const;
    // The frame shown at each snapshot step, in order.
    const std::vector<ScreenCells>& snapshots() const { return snapshots_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Runs the clock and snapshot steps up to the next press or wait.
    void runDirectives();
    // The time left of a wait step that is under way, starting it if it was not.
    std::chrono::nanoseconds waitRemaining();
    std::vector<KeyPress> takePress();
    bool waitIsNext() const { return step_ && step_->kind == ScriptStep::Kind::wait; }
    void loadNextStep();
    // Ends the run on SIGTERM or SIGHUP, and takes a SIGINT as a Ctrl+Break.
    std::vector<KeyPress> answerSignals();
    // Sleeps `length`, or less when a signal arrives.
    void sleepFor(std::chrono::nanoseconds length);

    std::unique_ptr<ScriptSource> script_;
    std::optional<ScriptStep> step_;  // the next step to play; nothing once the script has ended
    HeadlessOptions options_;
    std::optional<Clock::time_point> waitEnds_;
    std::string consoleOutput_;
    ScreenCells lastCells_;
    // Only when the options keep the surface: the 300 KB of a picture no one asked for would
    // be the largest part of a start's memory, and zeroing it a noticeable part of its time.
    std::unique_ptr<Console::Surface> lastSurface_;
    std::vector<ScreenCells> snapshots_;
    int bells_ = 0;
    int frames_ = 0;
    bool restored_ = false;
};

}  // namespace quillfern
