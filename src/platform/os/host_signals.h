// The signals a real back end answers. SIGINT is a Ctrl+Break from outside (the terminal's own
// Ctrl+C arrives as a key in raw mode); SIGTERM and SIGHUP ask the program to end, which the back
// end turns into a HostShutdown at its next key read so that files are closed on the normal
// path; SIGWINCH says the terminal changed size. The handlers only record the signal and wake a
// pipe, the one thing a handler may safely do; the back end polls the pipe with its input.
#pragma once

#include <csignal>

namespace quillfern {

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
