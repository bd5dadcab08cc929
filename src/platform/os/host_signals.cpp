#include "platform/os/host_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quillfern {

namespace {

volatile std::sig_atomic_t breakCount = 0;
volatile std::sig_atomic_t shutdownFlag = 0;
volatile std::sig_atomic_t resizeFlag = 0;
int wakePipe[2] = {-1, -1};

void wake() {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = saved;
}

void onSignal(int number) {
    if (number == SIGINT) {
        breakCount = breakCount + 1;
    } else if (number == SIGWINCH) {
        resizeFlag = 1;
    } else {
        shutdownFlag = 1;
    }
    wake();
}

void install(int number, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, &previous);
}

}  // namespace

HostSignals::HostSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot create the signal pipe");
    }
    breakCount = 0;
    shutdownFlag = 0;
    resizeFlag = 0;
    install(SIGINT, previousInterrupt_);
    install(SIGTERM, previousTerminate_);
    install(SIGHUP, previousHangUp_);
    install(SIGWINCH, previousResize_);
}

HostSignals::~HostSignals() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    sigaction(SIGHUP, &previousHangUp_, nullptr);
    sigaction(SIGWINCH, &previousResize_, nullptr);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int HostSignals::wakeDescriptor() const {
    return wakePipe[0];
}

void HostSignals::drainWake() {
    char buffer[64];
    while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool HostSignals::takeBreak() {
    if (breakCount == 0) return false;
    breakCount = breakCount - 1;
    return true;
}

bool HostSignals::shutdownRequested() const {
    return shutdownFlag != 0;
}

bool HostSignals::takeResize() {
    if (resizeFlag == 0) return false;
    resizeFlag = 0;
    return true;
}

void HostSignals::requestShutdown() {
    shutdownFlag = 1;
}

}  // namespace quillfern
