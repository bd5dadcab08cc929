// The key handling the real back ends share. Their key presses come from the system (terminal
// input, window events) in bursts; each back end says how to take what has arrived and how to
// sleep until more may have, and this class turns that into the host's poll, wait and idle;
// both send a redirected console output to standard output the same way.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host.h"
#include "platform/os/system_call.h"
#include "platform/os/visible_text.h"

namespace quillfern {

class InputHost : public Host {
  public:
    std::vector<KeyPress> pollKeyPresses(QueueState) final {
        collectInput();
        return std::exchange(ready_, {});
    }

    std::vector<KeyPress> waitKeyPresses() final {
        for (;;) {
            collectInput();
            if (!ready_.empty()) return std::exchange(ready_, {});
            waitForInput(std::nullopt);
        }
    }

    void idle(std::chrono::milliseconds timeout) final {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + timeout;
        for (;;) {
            collectInput();
            const auto now = Clock::now();
            if (!ready_.empty() || now >= end) return;
            waitForInput(std::chrono::ceil<std::chrono::milliseconds>(end - now));
        }
    }

    // The console output, when it is redirected, goes to standard output, its control
    // characters but the line ends shown: the command interpreter's output is in it.
    void writeConsoleOutput(std::string_view bytes) override {
        // Nowhere is left to tell of a standard output that takes nothing.
        writeWhole(STDOUT_FILENO, visibleConsoleText(bytes, environmentEncoding()));
    }

  protected:
    // Takes what the system has delivered, without waiting, into ready().
    virtual void collectInput() = 0;
    // Sleeps until input may have arrived, or at most `timeout`; none waits without limit.
    virtual void waitForInput(std::optional<std::chrono::milliseconds> timeout) = 0;

    std::vector<KeyPress>& ready() { return ready_; }

  private:
    std::vector<KeyPress> ready_;
};

}  // namespace quillfern
