#include "platform/os/host_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/host.h"
#include "console/termination.h"
#include "platform/os/program_file.h"

namespace quillfern {

namespace {

volatile std::sig_atomic_t breakCount = 0;
volatile std::sig_atomic_t shutdownFlag = 0;
volatile std::sig_atomic_t shutdownNumber = 0;
volatile std::sig_atomic_t resizeFlag = 0;
int wakePipe[2] = {-1, -1};

// Restores errno because the handler may run between a failed call and the test of its errno. A
// write refused by a full pipe loses nothing: the bytes already there wake the sleeper.
void wake() {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = saved;
}

void onSignal(int number) {
    if (number == SIGINT) {
        // A count rather than a flag: two breaks handled before anyone looks end two waits.
        breakCount = breakCount + 1;
    } else if (number == SIGWINCH) {
        resizeFlag = 1;
    } else {
        shutdownFlag = 1;
        shutdownNumber = number;
    }
    wake();
}

// Whether a call interrupted by the signal is restarted: only after a change of size, which
// must not disturb a frame being written; the others end waits.
enum class Restart { no, yes };

void install(int number, struct sigaction& previous, Restart restart) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restart == Restart::yes ? SA_RESTART : 0;
    sigaction(number, &action, &previous);
}

bool installed() {
    return wakePipe[0] >= 0;
}

enum class Interruption { none, shutdown, breakRequest };

// The signal that ends a wait, a break being taken by this.
Interruption takeInterruption() {
    if (!installed()) return Interruption::none;
    // Shutdown goes before a break and its flag stays set, so every later wait ends as well, while
    // a break is used up by the wait it ends.
    if (shutdownFlag != 0) return Interruption::shutdown;
    if (breakCount > 0) {
        breakCount = breakCount - 1;
        return Interruption::breakRequest;
    }
    return Interruption::none;
}

// Must not be given Interruption::none, which would be answered as a shutdown.
[[noreturn]] void answer(Interruption interruption) {
    if (interruption == Interruption::breakRequest) throw BreakRequest{};
    throw HostShutdown{};
}

// Sleeps until one of `sources` is ready, a signal wakes the pipe, or `timeout` (-1: none).
// Returns whether one of `sources` was ready.
bool pollWithWake(std::span<pollfd> sources, int timeoutMilliseconds) {
    std::vector<pollfd> all(sources.begin(), sources.end());
    // poll ignores a negative descriptor, so without the pipe this entry does nothing.
    all.push_back({installed() ? wakePipe[0] : -1, POLLIN, 0});
    const int ready = ::poll(all.data(), all.size(), timeoutMilliseconds);
    // On a timeout or an interrupted poll the results are cleared, so callers see no source as
    // ready.
    for (std::size_t index = 0; index < sources.size(); ++index) {
        sources[index].revents = ready > 0 ? all[index].revents : 0;
    }
    if (ready <= 0) return false;
    // Emptied, or the next poll would return at once. The news itself is in the flags, which the
    // callers' loops read again before sleeping.
    if (all.back().revents != 0) {
        char buffer[64];
        while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
    }
    return std::any_of(sources.begin(), sources.end(),
                       [](const pollfd& source) { return source.revents != 0; });
}

// Closes the child's descriptor (a pidfd, readable once the child has ended) however the wait
// ends; -1 on a kernel without them, where short sleeps stand in for its wake.
class ChildDescriptor {
  public:
    explicit ChildDescriptor(pid_t child)
        : descriptor_(static_cast<int>(::syscall(SYS_pidfd_open, child, 0))) {}
    ~ChildDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    ChildDescriptor(const ChildDescriptor&) = delete;
    ChildDescriptor& operator=(const ChildDescriptor&) = delete;
    int get() const { return descriptor_; }
    // Without a pidfd nothing wakes poll when the child ends, so waitpid is tried again every 20
    // ms.
    int timeout() const { return descriptor_ >= 0 ? -1 : 20; }

  private:
    int descriptor_;
};

constexpr std::chrono::milliseconds endingGrace{200};
// How long a process group told to end (SIGTERM) has before it is killed.
constexpr std::chrono::seconds groupEndingGrace{1};

// The child's wait status once it has ended within `limit`, or nothing.
std::optional<int> waitAtMost(pid_t child, const ChildDescriptor& descriptor,
                              std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // A fixed end, so that interrupted sleeps don't lengthen the limit.
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) return status;
        // A child that can't be waited for counts as ended, with -1 as its status.
        if (waited < 0 && errno != EINTR) return -1;
        // Rounded up: with 0.4 ms left this sleeps 1 ms, where rounding down would give 0 and end
        // the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd source{descriptor.get(), POLLIN, 0};
        const int slice = descriptor.get() >= 0 ? static_cast<int>(left.count())
                                                : std::min(20, static_cast<int>(left.count()));
        ::poll(&source, 1, slice);
    }
}

// Whether any process of the group led by `leader` is still there (its reaped leader is not).
bool groupRemains(pid_t leader) {
    return ::kill(-leader, 0) == 0 || errno == EPERM;
}

// Ends the process group led by `child`: SIGTERM to all of it, then, once the leader has been
// reaped, a second for the rest to go before SIGKILL. A member that ignores SIGTERM would
// otherwise run on after the program, holding whatever it holds.
void endGroup(pid_t child, const ChildDescriptor& descriptor) {
    ::kill(-child, SIGTERM);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + groupEndingGrace;
    bool reaped = false;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (!reaped)
            reaped = waitAtMost(child, descriptor, std::max(left, std::chrono::milliseconds(0)))
                         .has_value();
        // The rest of the group has no descriptor to wait on: it is looked for in short steps.
        if (reaped && !groupRemains(child)) return;
        if (Clock::now() >= end) break;
        ::poll(nullptr, 0, 10);
    }
    ::kill(-child, SIGKILL);
    if (reaped) return;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void endChild(pid_t child, const ChildDescriptor& descriptor, ChildEnding ending) {
    if (ending == ChildEnding::processGroup) {
        endGroup(child, descriptor);
        return;
    }
    if (waitAtMost(child, descriptor, endingGrace)) return;
    ::kill(child, SIGTERM);
    if (waitAtMost(child, descriptor, endingGrace)) return;
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits for `child`, taking its output; on a signal that ends the program, ends the child and
// returns the signal.
std::pair<std::optional<int>, Interruption> waitForChild(pid_t child, const ChildOutput& output,
                                                         ChildEnding ending) {
    const ChildDescriptor descriptor(child);
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) return {status, Interruption::none};
        if (waited < 0 && errno != EINTR) return {-1, Interruption::none};
        if (const Interruption interruption = takeInterruption();
            interruption != Interruption::none) {
            endChild(child, descriptor, ending);
            return {std::nullopt, interruption};
        }
        pollfd sources[2] = {{descriptor.get(), POLLIN, 0}, {output.descriptor, POLLIN, 0}};
        pollWithWake(sources, descriptor.timeout());
        if (sources[1].revents != 0 && output.take) output.take();
    }
}

}  // namespace

int shutdownSignal() {
    return shutdownNumber;
}

void throwIfInterrupted() {
    if (const Interruption interruption = takeInterruption(); interruption != Interruption::none) {
        answer(interruption);
    }
}

void awaitDescriptors(std::span<pollfd> sources) {
    for (;;) {
        // Checked on every round: a signal from before the call ends the wait too, while a resize
        // merely wakes the loop, which sleeps again with resizeFlag still set for takeResize.
        throwIfInterrupted();
        if (pollWithWake(sources, -1)) return;
    }
}

void awaitDescriptor(int descriptor, short events) {
    pollfd source{descriptor, events, 0};
    awaitDescriptors(std::span<pollfd>(&source, 1));
}

int awaitChild(pid_t child, const ChildOutput& output) {
    const auto [status, interruption] = waitForChild(child, output, ChildEnding::child);
    if (interruption != Interruption::none) answer(interruption);
    return status.value_or(-1);
}

std::optional<int> reapChildAtEnd(pid_t child, const ChildOutput& output, ChildEnding ending) {
    return waitForChild(child, output, ending).first;
}

void endChild(pid_t child, ChildEnding ending) {
    const ChildDescriptor descriptor(child);
    endChild(child, descriptor, ending);
}

HostSignals::HostSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot create the signal pipe" + descriptorShortage(errno));
    }
    breakCount = 0;
    shutdownFlag = 0;
    shutdownNumber = 0;
    resizeFlag = 0;
    install(SIGINT, previousInterrupt_, Restart::no);
    install(SIGTERM, previousTerminate_, Restart::no);
    install(SIGHUP, previousHangUp_, Restart::no);
    install(SIGWINCH, previousResize_, Restart::yes);
}

// The old handlers return before the pipe closes; otherwise a late signal would write to a closed
// or reused descriptor. The -1 makes installed() false again.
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

// For a caller that polls wakeDescriptor itself. Drain first and read the flags afterwards: the
// other way round, a signal arriving between the two would lose its wake.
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

// Leaves shutdownNumber alone, so shutdownSignal() stays 0 when no signal asked for the end.
void HostSignals::requestShutdown() {
    shutdownFlag = 1;
}

}  // namespace quillfern
