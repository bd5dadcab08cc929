#include "platform/terminal/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>

#include "platform/os/system_call.h"

namespace quillfern {

namespace {

constexpr int restoredSignals[] = {SIGQUIT, SIGABRT};

// Plain storage, since a handler may read nothing else safely. The length is zero while the
// bytes are being replaced, so that a signal in between sends nothing rather than half.
char restoreBytes[4096];
std::atomic<std::size_t> restoreLength{0};
std::atomic<bool> armed{false};
int terminalDescriptor = -1;
termios foundSettings{};
struct sigaction previousActions[std::size(restoredSignals)];
std::terminate_handler previousTerminate = nullptr;

void restoreTerminal() {
    if (!armed.exchange(false)) return;
    writeWhole(terminalDescriptor, std::string_view(restoreBytes, restoreLength.load()));
    tcsetattr(terminalDescriptor, TCSANOW, &foundSettings);
}

void onFatalSignal(int number) {
    restoreTerminal();
    // The handler was reset to the default as it ran (SA_RESETHAND): the signal now does what it
    // would have done.
    raise(number);
}

[[noreturn]] void onTerminate() {
    restoreTerminal();
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

}  // namespace

void armTerminalRestore(int descriptor, const termios& found) {
    terminalDescriptor = descriptor;
    foundSettings = found;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t index = 0; index < std::size(restoredSignals); ++index) {
        sigaction(restoredSignals[index], &action, &previousActions[index]);
    }
    previousTerminate = std::set_terminate(onTerminate);
    armed = true;
}

void setTerminalRestoreBytes(std::string_view bytes) {
    restoreLength = 0;
    const std::size_t length = std::min(bytes.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, bytes.data(), length);
    restoreLength = length;
}

void disarmTerminalRestore() {
    if (!armed.exchange(false)) return;
    for (std::size_t index = 0; index < std::size(restoredSignals); ++index) {
        sigaction(restoredSignals[index], &previousActions[index], nullptr);
    }
    std::set_terminate(previousTerminate);
}

}  // namespace quillfern
