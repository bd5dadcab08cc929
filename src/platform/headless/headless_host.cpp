/*
 * Plays a script of steps as the program's keyboard and keeps copies of what the program shows.
 * One step is current at a time: key reads first answer signals, then run the directives that are
 * due, then sit out a wait or hand over a press. The script therefore moves on only when the
 * program polls, waits or idles. Frames go the other way, into the cell and surface copies from
 * which snapshots are taken.
 */
#include "platform/headless/headless_host.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

#include "console/keys.h"
#include "platform/os/clock.h"
#include "platform/os/visible_text.h"

namespace quillfern {

HeadlessHost::HeadlessHost(std::vector<ScriptStep> script, HeadlessOptions options)
    : HeadlessHost(std::make_unique<ScriptStepList>(std::move(script)), std::move(options)) {}

void HeadlessHost::loadNextStep() {
    step_ = script_->nextStep();
}

// Stops at the first step that is neither a clock setting nor a snapshot, so callers then find a
// wait, a press or the end of the script.
void HeadlessHost::runDirectives() {
    while (step_) {
        if (step_->kind == ScriptStep::Kind::setClock) {
            options_.fixedClock = step_->clock;
        } else if (step_->kind == ScriptStep::Kind::snapshot) {
            // Takes the last frame presented; anything drawn since then is not in it.
            snapshots_.push_back(lastCells_);
            if (options_.onSnapshot) options_.onSnapshot();
        } else {
            return;
        }
        loadNextStep();
    }
}

// The current step must be a wait. Its end is fixed on the first call and kept between calls: a
// 0.5 s wait first asked about at 10.0 has 0.3 s left at 10.2. Zero means that the wait is over
// and the next step is already loaded.
std::chrono::nanoseconds HeadlessHost::waitRemaining() {
    const auto now = Clock::now();
    if (!waitEnds_) {
        // A wait longer than the clock can count waits for ever rather than wrapping round.
        const std::chrono::duration<double> seconds(step_->seconds);
        waitEnds_ = seconds < Clock::time_point::max() - now
                        ? now + std::chrono::duration_cast<Clock::duration>(seconds)
                        : Clock::time_point::max();
    }
    if (now >= *waitEnds_) {
        waitEnds_.reset();
        loadNextStep();
        return std::chrono::nanoseconds::zero();
    }
    return *waitEnds_ - now;
}

std::vector<KeyPress> HeadlessHost::takePress() {
    // Moved out first, because loading the next step replaces this one.
    std::vector<KeyPress> presses = std::move(step_->presses);
    loadNextStep();
    return presses;
}

std::vector<KeyPress> HeadlessHost::answerSignals() {
    if (options_.signals == nullptr) return {};
    // A shutdown goes before breaks, which are then left untaken.
    if (options_.signals->shutdownRequested()) throw HostShutdown{};
    std::vector<KeyPress> breaks;
    while (options_.signals->takeBreak()) breaks.push_back(keys::breakKey());
    return breaks;
}

void HeadlessHost::sleepFor(std::chrono::nanoseconds length) {
    if (options_.signals == nullptr) {
        std::this_thread::sleep_for(length);
        return;
    }
    // Polling the descriptor lets a signal cut the sleep short. Rounding up turns 0.4 ms into 1
    // ms; rounded down to 0, the caller would spin until the wait ended.
    pollfd wake{options_.signals->wakeDescriptor(), POLLIN, 0};
    ::poll(&wake, 1,
           static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(length).count()));
    // Left readable, the descriptor would end the next poll at once.
    options_.signals->drainWake();
}

std::vector<KeyPress> HeadlessHost::pollKeyPresses(QueueState queue) {
    if (std::vector<KeyPress> breaks = answerSignals(); !breaks.empty()) return breaks;
    // Breaks get past a filled queue, but the script stands still until the queued keys are read.
    if (queue == QueueState::holdsKeys) return {};
    for (;;) {
        runDirectives();
        if (!step_) throw ScriptExhausted();
        if (waitIsNext()) {
            // An unfinished wait gives no keys and does not block; a finished one lets the same
            // poll go on to the next step.
            if (waitRemaining() > std::chrono::nanoseconds::zero()) return {};
            continue;
        }
        return takePress();
    }
}

std::vector<KeyPress> HeadlessHost::waitKeyPresses() {
    for (;;) {
        if (std::vector<KeyPress> breaks = answerSignals(); !breaks.empty()) return breaks;
        runDirectives();
        if (!step_) throw ScriptExhausted();
        if (waitIsNext()) {
            sleepFor(waitRemaining());
            continue;
        }
        return takePress();
    }
}

void HeadlessHost::idle(std::chrono::milliseconds timeout) {
    // A break stays recorded for the next key read.
    if (options_.signals != nullptr && options_.signals->shutdownRequested()) throw HostShutdown{};
    runDirectives();
    // The shorter time wins: with a timeout of 50 ms and 20 ms of the wait left, it sleeps 20 ms.
    // A press that is next stays for the key read.
    if (waitIsNext()) sleepFor(std::min<std::chrono::nanoseconds>(timeout, waitRemaining()));
}

const Console::Surface& HeadlessHost::lastSurface() const {
    // All 0, and never written, so its pages are never given to the process unless read.
    static const Console::Surface noSurface{};
    return lastSurface_ ? *lastSurface_ : noSurface;
}

void HeadlessHost::present(const Console& console) {
    ++frames_;
    // Once the display is back in its start-up mode, nothing of the program's screen is shown.
    if (restored_) return;
    // The copies were equal to the frame before, so the changed cells bring them up to date.
    const CellSet& changed = console.changedCells();
    console.forEachChangedRow([&](int row) {
        const ColumnSpan span = *changed.span(row);
        // Rows and columns count from 1, the grid from 0: row 2, columns 5 to 8, starts at
        // Console::columns + 4 and takes 4 cells.
        const auto first = static_cast<std::size_t>((row - 1) * Console::columns + span.first - 1);
        const auto count = static_cast<std::size_t>(span.last - span.first + 1);
        std::copy_n(console.grid().begin() + static_cast<std::ptrdiff_t>(first), count,
                    lastCells_.cells.begin() + static_cast<std::ptrdiff_t>(first));
        if (!options_.keepsSurface) return;
        const PixelBand band = *changed.band(row);
        for (int y = band.y; y < band.y + band.height; ++y) {
            const auto offset = static_cast<std::size_t>(y * Console::width + band.x);
            std::copy_n(console.surface().begin() + static_cast<std::ptrdiff_t>(offset), band.width,
                        lastSurface_->begin() + static_cast<std::ptrdiff_t>(offset));
        }
    });
}

ClockReading HeadlessHost::now() {
    return options_.fixedClock ? *options_.fixedClock : systemClock();
}

void HeadlessHost::writeConsoleOutput(std::string_view bytes) {
    consoleOutput_.append(bytes);
    // Standard output may be a terminal: the command interpreter's output is in this.
    const std::string shown = visibleConsoleText(bytes, environmentEncoding());
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
}

}  // namespace quillfern
