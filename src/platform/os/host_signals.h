// The signals a real back end answers. SIGINT is a Ctrl+Break from outside (the terminal's own
// Ctrl+C arrives as a key in raw mode); SIGTERM and SIGHUP ask the program to end, which the back
// end turns into a HostShutdown at its next key read so that files are closed on the normal
// path; SIGWINCH says the terminal changed size. The handlers only record the signal and wake a
// pipe, the one thing a handler may safely do; the back end polls the pipe with its input.
//
// The steps that wait on something outside the program (a print command or a FIFO that takes no
// more bytes, a child program) or that run long (reading a large file) answer the same signals
// through throwIfInterrupted and awaitDescriptor, so that the program ends within a moment
// wherever it is, by the same path as at a key read. The three signals that end a wait are
// installed without SA_RESTART, so that no call the program makes is silently restarted after
// them.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <csignal>
#include <functional>
#include <optional>
#include <span>

namespace quillfern {

// The signal (SIGTERM or SIGHUP) that asked the program to end, or 0 when none did. The program
// ends by it once everything is closed and given back, so that whoever started it sees why.
int shutdownSignal();

// Throws HostShutdown once SIGTERM or SIGHUP has arrived, and BreakRequest for a SIGINT that no
// back end has taken yet: a break from outside acts at once where the program would otherwise
// wait without end. Nothing while no HostSignals is installed (a headless run keeps the
// system's own handling, which ends the process).
void throwIfInterrupted();

// Waits until one of `sources` reports one of its events (or an error or hang-up), answering
// the signals as throwIfInterrupted does; each source's revents says what it reported.
void awaitDescriptors(std::span<pollfd> sources);
void awaitDescriptor(int descriptor, short events);

// Output of a child that is taken while the program waits for the child to end, so that a child
// writing much never waits on the program: `take` is called whenever `descriptor` is readable.
struct ChildOutput {
    int descriptor = -1;
    std::function<void()> take;
};

// How a child the program can no longer wait for is ended; it is reaped either way.
enum class ChildEnding {
    // The child alone (the command interpreter, which shares the program's process group and the
    // terminal): a moment to finish by itself, then SIGTERM, then SIGKILL.
    child,
    // The child's own process group (a print command, started as its leader, and everything it
    // started): SIGTERM at once, and SIGKILL a second later to whatever of it is still there.
    processGroup,
};

// The wait status of `child` once it has ended. A signal that ends the program while it waits
// ends the child too (endChild) before the signal is answered as throwIfInterrupted does.
int awaitChild(pid_t child, const ChildOutput& output = {});

// At the end of the program: the wait status of `child`, which has been told to finish (its
// input closed), or nothing when a signal asked the program to end before it finished and it
// was ended as `ending` says. Never throws.
std::optional<int> reapChildAtEnd(pid_t child, const ChildOutput& output = {},
                                  ChildEnding ending = ChildEnding::child);

// Ends a child the program can no longer wait for, as `ending` says.
void endChild(pid_t child, ChildEnding ending = ChildEnding::child);

class HostSignals {
  public:
    // Installs the handlers; the ones found are put back on destruction. One at a time.
    HostSignals();
    ~HostSignals();
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

    // Readable once a signal has arrived since the last drainWake.
    int wakeDescriptor() const;
    void drainWake();

    // True once for each SIGINT since the last call.
    bool takeBreak();
    // SIGTERM or SIGHUP arrived: stays true.
    bool shutdownRequested() const;
    // True once after the terminal's size changed.
    bool takeResize();
    // Marks a shutdown from the back end itself (the terminal hung up).
    void requestShutdown();

  private:
    struct sigaction previousInterrupt_ {
    }, previousTerminate_{}, previousHangUp_{}, previousResize_{};
};

}  // namespace quillfern
