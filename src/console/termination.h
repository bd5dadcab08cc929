// The end of the program and the one error trap. A numbered error either fires the armed
// `ErrorTrap` (the running operation is abandoned, the file channel freed, and the main menu
// starts again) or is fatal: a one-line report, the key prompt, and the end. The normal end, the
// fatal end and the end after a break share terminateProgram, which closes every open resource
// and leaves the process with status 0.
#pragma once

#include <chrono>
#include <vector>

#include "console/console.h"
#include "console/run_time_error.h"

namespace quillfern {

// Something that must be written out and closed when the program ends: the file channel and the
// printer register themselves here.
class OpenResource {
  public:
    virtual ~OpenResource() = default;
    // Writes out what is buffered and closes; may raise a RunTimeError (reported as a further
    // fatal line, after which the remaining resources are still closed).
    virtual void closeAtEnd() = 0;
};

enum class TrapState { disarmed, armed };

class ErrorTrap {
  public:
    // armErrorTrap with the start of the main menu as the target, the only target there is.
    void arm() { state_ = TrapState::armed; }
    TrapState state() const { return state_; }
    // Whether the trap fires for this error: it is armed and the error is a numbered one.
    bool catches(const RunTimeError& error) const {
        return state_ == TrapState::armed && error.kind() == ErrorKind::numbered;
    }

  private:
    TrapState state_ = TrapState::disarmed;
};

enum class KeyPrompt { skip, show };

// Thrown by the line editor when the user breaks in (Ctrl+C, or a recorded Ctrl+Break); the
// program's top level answers it with breakProgram. A break is never caught by the trap.
struct BreakRequest {};

// Thrown by terminateProgram once the termination sequence is done; main returns its status.
struct ProgramExit {
    int status = 0;
};

class Termination {
  public:
    static constexpr int breakCode = 256;  // errorCode after a break request
    // The pause between the key prompt and discarding the keys typed ahead, so that keys still
    // being typed when the program failed do not answer the prompt.
    static constexpr std::chrono::milliseconds standardKeyPromptPause{200};

    explicit Termination(Console& console,
                         std::chrono::milliseconds keyPromptPause = standardKeyPromptPause)
        : console_(console), keyPromptPause_(keyPromptPause) {}

    void registerResource(OpenResource& resource) { resources_.push_back(&resource); }

    int errorCode() const { return errorCode_; }

    // The fatal report of `error` at the text cursor, then terminateProgram with the key prompt.
    [[noreturn]] void fatalError(const RunTimeError& error);
    // The normal end: no report, no prompt.
    [[noreturn]] void endProgram();
    // "*Break*" at the cursor, then terminateProgram with the key prompt.
    [[noreturn]] void breakProgram();
    [[noreturn]] void terminateProgram(KeyPrompt prompt);

    // Writes out and closes every registered resource; a failure is reported as a fatal line and
    // the others are still closed. Also used when a run is cut short from outside the program.
    void closeResources();

  private:
    void writeReport(const RunTimeError& error);
    void awaitKeyPrompt();

    Console& console_;
    std::chrono::milliseconds keyPromptPause_;
    std::vector<OpenResource*> resources_;
    int errorCode_ = 0;
};

}  // namespace quillfern
