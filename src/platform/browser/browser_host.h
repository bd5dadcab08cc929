// The browser back end: the screen is a canvas of the page, the keys its KeyboardEvents, the
// clock the browser's local time, the bell a short tone. The page (web/) owns the canvas and the
// events; this host hands it each finished frame and, whenever the program waits, yields to the
// browser (Asyncify) until a key arrives or the wait's time is up, so the blocking waits of the
// program need no rewriting and an idle page costs nothing between clock ticks.
#pragma once

#include <optional>
#include <vector>

#include "console/console.h"
#include "platform/os/input_host.h"

namespace quillfern {

class BrowserHost : public InputHost {
  public:
    // A clock that stands still at `fixedClock`, when given, for runs that must give the same
    // screens every time (the page's tests); else the browser's local time.
    explicit BrowserHost(std::optional<ClockReading> fixedClock);
    ~BrowserHost() override;
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    ClockReading now() override;
    void bell() override;
    void present(const Console& console) override;
    bool enterGraphicsMode() override;
    void restoreStartupMode() override;
    bool consoleRedirected() const override { return false; }

    // A key the page saw go down; takes it into the queue of presses and ends a wait.
    void keyDown(const KeyPress& press);

  protected:
    void collectInput() override;
    void waitForInput(std::optional<std::chrono::milliseconds> timeout) override;

  private:
    std::optional<ClockReading> fixedClock_;
    std::vector<KeyPress> arrived_;
};

// The host of the run in progress, to which the page's key events go; none between runs.
BrowserHost* activeBrowserHost();

}  // namespace quillfern
