#include "platform/os/printer_descriptor.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/os/file_mode.h"
#include "platform/os/host_signals.h"
#include "platform/os/os_errors.h"
#include "platform/os/printer_conditions.h"
#include "platform/os/system_call.h"

namespace quillfern {

namespace {

DestinationKind kindOf(const struct stat& info) {
    if (S_ISCHR(info.st_mode)) return DestinationKind::characterDevice;
    if (S_ISFIFO(info.st_mode)) return DestinationKind::fifo;
    if (S_ISREG(info.st_mode)) return DestinationKind::regularFile;
    return DestinationKind::other;
}

int openFlags(DestinationKind kind) {
    switch (kind) {
        case DestinationKind::characterDevice:
            return O_WRONLY | O_NOCTTY | O_CLOEXEC;
        case DestinationKind::fifo:
            // Without a reader this fails at once (ENXIO) instead of waiting for one.
            return O_WRONLY | O_NONBLOCK | O_CLOEXEC;
        case DestinationKind::regularFile:
        case DestinationKind::other:
            break;
    }
    return O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
}

class DescriptorDevice : public PrinterDevice {
  public:
    DescriptorDevice(int descriptor, DestinationKind kind) : descriptor_(descriptor), kind_(kind) {
        if (kind_ == DestinationKind::characterDevice) {
            abortOnErrors();
            passOutputUnchanged();
        }
    }
    ~DescriptorDevice() override { release(); }
    DescriptorDevice(const DescriptorDevice&) = delete;
    DescriptorDevice& operator=(const DescriptorDevice&) = delete;

    void send(unsigned char byte, CallSite site) override {
        if (held_.hold(byte)) handOver(site);
    }
    void close(CallSite site) override {
        handOver(site);
        if (release() != 0) raiseError(deviceIoError, site);
    }
    std::size_t bytesHeld() const override { return held_.held(); }
    std::size_t bytesLost() const override { return held_.lost(); }

    void handOver(CallSite site) override {
        const int failure =
            kind_ == DestinationKind::regularFile
                ? held_.writeTo(descriptor_, {})
                : held_.writeTo(descriptor_, [this] { awaitDescriptor(descriptor_, POLLOUT); });
        if (failure == 0) return;
        std::optional<int> condition;
        if (kind_ == DestinationKind::characterDevice) {
            if (const std::optional<int> status = readLineStatus(descriptor_)) {
                condition = sortLineStatus(*status);
            }
        }
        raiseError(condition.value_or(printerWriteErrorFor(failure)), site);
    }

  private:
    // The parallel port driver otherwise waits, retrying, for as long as the printer is off line
    // or out of paper; the program wants the condition at once, as its error.
    void abortOnErrors() {
        int flags = 0;
        if (ioctl(descriptor_, LPGETFLAGS, &flags) != 0) return;
        previousAbort_ = (flags & LP_ABORT) != 0;
        ioctl(descriptor_, LPABORT, 1);
    }

    // A printer on a serial line is a terminal device, whose output processing would turn every
    // LF into CR LF; the bytes must reach the printer as they were sent.
    void passOutputUnchanged() {
        termios settings{};
        if (tcgetattr(descriptor_, &settings) != 0) return;
        previousTerminal_ = settings;
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(descriptor_, TCSANOW, &settings);
    }

    // Closes the descriptor once, giving the driver its own settings back: 0 or the error number.
    int release() {
        if (descriptor_ < 0) return 0;
        if (previousAbort_) ioctl(descriptor_, LPABORT, *previousAbort_ ? 1 : 0);
        // Output is processed as it is written, so bytes still queued go out as they were sent.
        if (previousTerminal_) tcsetattr(descriptor_, TCSANOW, &*previousTerminal_);
        return closeReporting(std::exchange(descriptor_, -1));
    }

    int descriptor_;
    DestinationKind kind_;
    HeldBytes held_;
    std::optional<bool> previousAbort_;
    std::optional<termios> previousTerminal_;
};

}  // namespace

std::unique_ptr<PrinterDevice> openPrinterPath(const std::string& path, AcceptedPaths accepted,
                                               CallSite site) {
    struct stat info {};
    DestinationKind kind = DestinationKind::regularFile;
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists) {
        kind = kindOf(info);
    } else if (errno != ENOENT || accepted == AcceptedPaths::characterDeviceOnly) {
        raiseError(deviceUnavailable, site);
    }
    if (kind == DestinationKind::other || (accepted == AcceptedPaths::characterDeviceOnly &&
                                           kind != DestinationKind::characterDevice)) {
        raiseError(deviceUnavailable, site);
    }

    // A printout the program makes is no more open to other users than BUDGET.DAT.
    const int descriptor = exists ? openRetrying(path.c_str(), openFlags(kind), 0666)
                                  : openOrCreate(path, openFlags(kind));
    if (descriptor < 0) raiseError(sortOpenFailure(errno, kind), site);
    if (kind == DestinationKind::fifo) {
        // Once a reader is there, a full FIFO is waited on like a busy printer.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    }
    return std::make_unique<DescriptorDevice>(descriptor, kind);
}

namespace {

// One write with SIGPIPE held back, and one that the write itself raised taken off again, so that
// a broken pipe is only the EPIPE of the write, whatever the process does with it: the count
// written, or -1 with the error number in `failure`.
ssize_t writeWithoutBrokenPipeSignal(int descriptor, const char* bytes, std::size_t size,
                                     int& failure) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previousMask);

    const ssize_t written = writeRetrying(descriptor, bytes, size);
    failure = written < 0 ? errno : 0;

    if (failure == EPIPE && !alreadyPending) {
        const timespec noWait{};
        sigtimedwait(&brokenPipe, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return written;
}

}  // namespace

int HeldBytes::writeTo(int descriptor, const std::function<void()>& awaitRoom) {
    lost_ = 0;
    std::size_t written = 0;
    int failure = descriptor < 0 ? EBADF : 0;
    // A device may take part of a write; the rest is offered again until it takes nothing. The
    // buffer is no larger than a pipe's page, so that a FIFO with room takes it without blocking.
    while (failure == 0 && written < bytes_.size()) {
        ssize_t count = 0;
        if (awaitRoom) {
            // Waited on here, where a signal that ends the program is answered, rather than in
            // the write, which would only be made again after it. A byte-by-byte device would
            // have sent nothing after the one it waited for, so the rest is dropped.
            try {
                awaitRoom();
            } catch (...) {
                lost_ = bytes_.size() - written;
                bytes_.clear();
                throw;
            }
            count = writeWithoutBrokenPipeSignal(descriptor, bytes_.data() + written,
                                                 bytes_.size() - written, failure);
        } else {
            count = writeRetrying(descriptor, bytes_.data() + written, bytes_.size() - written);
            if (count < 0) failure = errno;
        }
        if (count <= 0) {
            // A device that takes nothing is one that is not ready.
            if (count == 0) failure = EAGAIN;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    lost_ = bytes_.size() - written;
    bytes_.clear();
    return failure;
}

}  // namespace quillfern
