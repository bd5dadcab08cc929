// The steps a headless run plays, and where they come from. The key-script language produces
// them and the headless host consumes them, so both depend on this and not on each other.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/host.h"

namespace quillfern {

// One step of a key script.
struct ScriptStep {
    enum class Kind {
        press,     // `presses` arrive together (one key, or several typed ahead)
        wait,      // `seconds` of real time pass before the next press
        setClock,  // the headless clock jumps to `clock`
        snapshot,  // the screen is written to the dumps
    };
    Kind kind = Kind::press;
    std::vector<KeyPress> presses;
    double seconds = 0;
    ClockReading clock;
};

// Where the host's steps come from: a list made beforehand, or a script read as it is played.
class ScriptSource {
  public:
    virtual ~ScriptSource() = default;
    // The next step, or nothing once the script has ended.
    virtual std::optional<ScriptStep> nextStep() = 0;
};

// The steps of a list, handed over in order.
class ScriptStepList : public ScriptSource {
  public:
    explicit ScriptStepList(std::vector<ScriptStep> steps = {}) : steps_(std::move(steps)) {}
    std::optional<ScriptStep> nextStep() override {
        if (next_ >= steps_.size()) return std::nullopt;
        return std::move(steps_[next_++]);
    }

  private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
};

// Raised when the program needs a key and the script has none left: the run ends, with the exit
// status below.
class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted()
        : std::runtime_error("the key script ran out while the program waited for a key") {}
};

inline constexpr int scriptExhaustedStatus = 3;

}  // namespace quillfern
