// The end of the program and the one error trap. A numbered error either fires the armed
// `ErrorTrap` (the running operation is abandoned, the file channel freed, and the main menu
// starts again) or is fatal: a one-line report, the key prompt, and the end. The normal end, the
// fatal end and the end after a break share one sequence, which closes every open resource and
// ends the run with status 0: the normal end returns the status, the others leave by ProgramExit
// from terminateProgram; the host ending the run (the window closed, a signal) is
// ended here too, by shutDown. Every end, the person's own choice among them, runs the end-of-run
// task, which keeps the work that would be lost, and the report lines shown are kept so that the
// top level can repeat them once the display is gone.
#pragma once

#include <chrono>
#include <vector>

#include "console/console.h"
#include "console/run_time_error.h"
#include "console/text.h"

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

// Work done however the program ends (the menu's EXIT, a fatal report, a break, the host shutting
// the run down), once the open resources are closed and before the key prompt: the recovery of an
// unsaved budget registers here.
class EndOfRunTask {
  public:
    virtual ~EndOfRunTask() = default;
    // Must not throw: it reports its own failure, and the end goes on.
    virtual void atEndOfRun() noexcept = 0;
};

enum class TrapState { disarmed, armed };

class ErrorTrap {
  public:
    // Arms the trap; where it brings the program back is the start of the main menu's pass, the
    // only target there is.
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
    void setEndOfRunTask(EndOfRunTask& task) { endOfRunTask_ = &task; }

    int errorCode() const { return errorCode_; }

    // The fatal report of `error` at the text cursor, then terminateProgram with the key prompt.
    [[noreturn]] void fatalError(const RunTimeError& error);
    // The normal end: no report, no prompt; returns the exit status for the caller to hand back
    // to the top level, which it reaches without an exception, whose unwinding would be most of
    // the cost of ending.
    int endProgram();
    // "*Break*" at the cursor, then terminateProgram with the key prompt.
    [[noreturn]] void breakProgram();
    // The key prompt is asked for by exactly the ends the person did not choose.
    [[noreturn]] void terminateProgram(KeyPrompt prompt);
    // The host ended the run (the window closed, SIGTERM or SIGHUP), possibly during the key
    // prompt of an end already under way: the resources closed, the end-of-run task, the
    // display restored. Returns the exit status.
    int shutDown();

    // The lines of the fatal reports and the "*Break*" shown in this run, without line ends.
    const std::vector<TextString>& reportLines() const { return reportLines_; }

    // Writes out and closes every registered resource; a failure is reported as a fatal line and
    // the others are still closed. Also used when a run is cut short from outside the program.
    void closeResources();

  private:
    // terminateProgram but for its leaving by ProgramExit.
    void endRun(KeyPrompt prompt);
    void writeReport(const RunTimeError& error);
    void awaitKeyPrompt();
    // Runs the end-of-run task, once however many ends overlap.
    void runEndOfRunTask();

    Console& console_;
    std::chrono::milliseconds keyPromptPause_;
    std::vector<OpenResource*> resources_;
    int errorCode_ = 0;
    EndOfRunTask* endOfRunTask_ = nullptr;
    bool endOfRunTaskRun_ = false;
    std::vector<TextString> reportLines_;
};

}  // namespace quillfern
