#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/keys.h"
#include "platform/os/clock.h"
#include "platform/os/host_signals.h"
#include "platform/os/input_host.h"
#include "platform/os/system_call.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_view.h"

namespace quillfern {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often, at most, the terminal is looked at for input between its reads: the program looks
// for keys several times a key, each look a system call, and a key seen 2 ms later is seen
// long before anyone could tell; the wait's own poll sees input at once.
constexpr auto lookInterval = std::chrono::milliseconds(2);

// The terminal's characters are those of the user's locale, whatever its character set; LC_CTYPE
// only, so that nothing else of the program (number forms) follows the user's locale.
bool localeIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The locale's bytes for a character, if its character set has it.
std::optional<std::string> localeBytesOf(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(character), &state);
    if (length == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(bytes, length);
}

TerminalGlyphs glyphsFor(bool utf8, const TerminalCapabilities& capabilities) {
    if (utf8) return TerminalGlyphs::utf8();
    return TerminalGlyphs::encoded(localeBytesOf, capabilities.lineDrawingPairs);
}

bool isBreakKey(const KeyPress& press) {
    return press.breakRequest || press.code == std::string(1, '\x03');
}

class TerminalHost : public InputHost {
  public:
    TerminalHost(int terminal, TerminalCapabilities capabilities)
        : terminal_(terminal),
          outputRedirected_(!isatty(STDOUT_FILENO)),
          inputRedirected_(!isatty(STDIN_FILENO)),
          capabilities_(std::move(capabilities)) {}

    ~TerminalHost() override {
        leaveScreen();
        close(terminal_);
    }

    ClockReading now() override { return systemClock(); }

    void bell() override {
        if (active_) send(screen_->bell());
    }

    void present(const Console& console) override {
        frame_ = &composer_.compose(console);
        shape_ = console.markShape();
        focus_ = frame_->cursor.value_or(CellPosition{console.cursorRow(), console.cursorColumn()});
        if (active_) draw();
    }

    bool enterGraphicsMode() override {
        if (active_) return true;
        if (tcgetattr(terminal_, &ownKeyboard_) != 0) return false;
        const bool utf8 = localeIsUtf8();
        decoder_ = TerminalKeyDecoder(utf8 ? InputEncoding::utf8 : InputEncoding::locale);
        screen_.emplace(capabilities_, glyphsFor(utf8, capabilities_));
        takeRawKeyboard();
        readSize();
        armTerminalRestore(terminal_, ownKeyboard_);
        active_ = true;
        send(screen_->enter());
        setTerminalRestoreBytes(screen_->leave());
        // Nothing is drawn yet: the console clears its model with the switch, and its first
        // frame paints the whole screen.
        return true;
    }

    void restoreStartupMode() override { leaveScreen(); }

    // Kept apart: only a redirected standard output takes console output; a redirected standard
    // input leaves it on the screen, since standard output is then the terminal the screen is
    // drawn on and raw bytes there would be written under the frame.
    bool consoleRedirected() const override { return outputRedirected_; }
    bool inputRedirected() const override { return inputRedirected_; }

    // The command interpreter reads the keyboard as the terminal's own settings have it, but what
    // it writes comes back through the program: the screen stays as it is and goes on being
    // drawn, so its prompt stands there while it waits. Only the keyboard is handed over.
    void releaseConsole() override {
        if (!active_) return;
        if (tcgetattr(terminal_, &programKeyboard_) != 0) return;
        termios handedOver = programKeyboard_;
        handedOver.c_iflag = ownKeyboard_.c_iflag;
        handedOver.c_lflag = ownKeyboard_.c_lflag;
        std::copy(std::begin(ownKeyboard_.c_cc), std::end(ownKeyboard_.c_cc), handedOver.c_cc);
        tcsetattr(terminal_, TCSANOW, &handedOver);
        released_ = true;
    }

    void reclaimConsole() override {
        if (!released_) return;
        released_ = false;
        tcsetattr(terminal_, TCSANOW, &programKeyboard_);
        // What the interpreter echoed stands on the terminal, not in the frame: draw it all.
        screen_->forget();
        draw();
    }

  private:
    // Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z, Ctrl+V and Enter must arrive as the bytes they are.
    void takeRawKeyboard() {
        termios settings = ownKeyboard_;
        settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        tcsetattr(terminal_, TCSANOW, &settings);
    }

    void leaveScreen() {
        if (!active_) return;
        send(screen_->leave());
        tcsetattr(terminal_, TCSADRAIN, &ownKeyboard_);
        disarmTerminalRestore();
        active_ = false;
        released_ = false;
    }

    // A terminal that takes no more (gone with a hang-up) is left to the next read to find.
    void send(std::string_view bytes) { writeWhole(terminal_, bytes); }

    bool tooSmall() const { return tooSmallForAView(rows_, columns_); }

    void draw() {
        if (!active_ || frame_ == nullptr) return;
        if (tooSmall()) {
            view_ = tooSmallView(rows_, columns_);
        } else {
            place_ = placeView(place_, *frame_, focus_, rows_, columns_);
            view_ = viewOf(*frame_, shape_, place_, columns_);
        }
        output_.clear();
        screen_->update(view_, rows_, columns_, output_);
        send(output_);
        setTerminalRestoreBytes(screen_->leave());
    }

    void readSize() {
        winsize size{};
        if (ioctl(terminal_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
            return;
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    }

    void applyResize() {
        readSize();
        if (!active_) return;
        screen_->forget();
        draw();
    }

    // Reads what the terminal has sent, without waiting, and acts on the signals that came.
    void collectInput() override {
        if (signals_.takeResize()) applyResize();
        while (signals_.takeBreak()) accept({keys::breakKey()});
        if (!released_) readTerminal();
        accept(decoder_.expire(SteadyClock::now()));
        if (signals_.shutdownRequested()) throw HostShutdown{};
    }

    void readTerminal() {
        char buffer[512];
        for (;;) {
            // The wait has just seen input (or the terminal's end), which a read takes at once.
            if (!std::exchange(terminalReady_, false)) {
                const auto now = SteadyClock::now();
                if (lastLook_ && now < *lastLook_ + lookInterval) return;
                lastLook_ = now;
                pollfd ready{terminal_, POLLIN, 0};
                if (poll(&ready, 1, 0) <= 0) return;
            }
            lastLook_ = SteadyClock::now();
            const ssize_t count = read(terminal_, buffer, sizeof buffer);
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
            if (count <= 0) {
                // The terminal is gone (end of input or an error after a hang-up).
                signals_.requestShutdown();
                return;
            }
            accept(decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(count)),
                                 SteadyClock::now()));
        }
    }

    // While the terminal is too small for any view the person cannot see what a key would act
    // on, so keys are dropped; Ctrl+C and Ctrl+Break still end the program, as the request on
    // the screen says.
    void accept(const std::vector<KeyPress>& presses) {
        const int refused = decoder_.takeRefusedCharacters();
        if (active_ && tooSmall()) {
            for (const KeyPress& press : presses) {
                if (isBreakKey(press)) signals_.requestShutdown();
            }
            return;
        }
        for (int count = 0; count < refused; ++count) bell();
        ready().insert(ready().end(), presses.begin(), presses.end());
    }

    // Sleeps until the terminal has input, a signal arrives, `timeout` passes or an unfinished
    // key sequence's time runs out.
    void waitForInput(std::optional<std::chrono::milliseconds> timeout) override {
        if (const auto deadline = decoder_.deadline()) {
            const auto untilDeadline =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - SteadyClock::now());
            const auto bounded = std::max(untilDeadline, std::chrono::milliseconds(0));
            timeout = timeout ? std::min(*timeout, bounded) : bounded;
        }
        pollfd sources[2] = {{released_ ? -1 : terminal_, POLLIN, 0},
                             {signals_.wakeDescriptor(), POLLIN, 0}};
        if (poll(sources, 2, timeout ? static_cast<int>(timeout->count()) : -1) <= 0) return;
        terminalReady_ = (sources[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        if ((sources[1].revents & POLLIN) != 0) signals_.drainWake();
    }

    int terminal_;
    bool outputRedirected_;
    bool inputRedirected_;
    TerminalCapabilities capabilities_;
    HostSignals signals_;
    std::optional<TerminalScreen> screen_;
    bool active_ = false;
    bool released_ = false;
    // Whether the last wait saw the terminal readable, and when it was last looked at or read.
    bool terminalReady_ = false;
    std::optional<SteadyClock::time_point> lastLook_;
    termios ownKeyboard_{};      // the terminal's settings as the program found them
    termios programKeyboard_{};  // the program's, while the keyboard is handed over
    int rows_ = Console::rows, columns_ = Console::columns;
    TerminalKeyDecoder decoder_;
    TerminalFrameComposer composer_;
    const TerminalFrame* frame_ = nullptr;
    MarkShape shape_ = MarkShape::wholeCell;
    CellPosition focus_;
    ViewPlace place_;
    TerminalView view_;
    std::string output_;
};

}  // namespace

bool terminalAvailable() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0' || std::strcmp(type, "dumb") == 0) return false;
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    close(terminal);
    return true;
}

std::unique_ptr<Host> makeTerminalHost() {
    // Checked first, so that an unknown type or one the program cannot draw on is a clear line
    // at the start rather than a display that cannot be entered or shows garbage.
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        throw std::runtime_error("the terminal display needs TERM to name the terminal type");
    }
    std::optional<TerminalCapabilities> capabilities = loadTerminalCapabilities(type);
    if (!capabilities) {
        throw std::runtime_error(std::string("unknown terminal type \"") + type + "\" (TERM)");
    }
    if (capabilities->cursorAddress.empty()) {
        throw std::runtime_error(std::string("the terminal type \"") + type +
                                 "\" (TERM) cannot move its cursor");
    }
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        throw std::runtime_error(std::string("no terminal to draw on (/dev/tty: ") +
                                 std::strerror(errno) + ")");
    }
    return std::make_unique<TerminalHost>(terminal, std::move(*capabilities));
}

}  // namespace quillfern
