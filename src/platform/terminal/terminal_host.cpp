#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

// ncurses defines macros with ordinary names (clear, erase, move, refresh): after the standard
// headers, and none of those names below.
#include <ncurses.h>
#include <termcap.h>

#include "console/console.h"
#include "console/palette.h"
#include "platform/os/clock.h"
#include "platform/os/host_signals.h"
#include "platform/os/input_host.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"

namespace quillfern {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The terminal's cursor stands for the line editor's mark and is hidden at all other times.
enum class CursorState { hidden, shown };

// Box drawing and the glyphs of code page 437 need a UTF-8 character type; LC_CTYPE only, so
// that nothing else of the program (number forms) follows the user's locale.
void useUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

TerminalFrame frameOf(const Console& console) {
    return composeTerminalFrame(console.grid(), console.surface(), console.markedCell());
}

class TerminalHost : public InputHost {
  public:
    TerminalHost(int terminal, FILE* output, FILE* input)
        : terminal_(terminal),
          output_(output),
          input_(input),
          redirected_(!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {}

    ~TerminalHost() override {
        leaveScreen();
        std::fclose(input_);
        std::fclose(output_);
    }

    ClockReading now() override { return systemClock(); }

    void bell() override {
        if (active_) beep();
    }

    void present(const Console& console) override {
        frame_ = frameOf(console);
        if (active_) draw();
    }

    bool enterGraphicsMode() override {
        if (active_) return true;
        useUtf8Characters();
        tcgetattr(terminal_, &ownKeyboard_);
        screen_ = newterm(nullptr, output_, input_);
        if (screen_ == nullptr) return false;
        set_term(screen_);
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        // Keys are read from the descriptor here, never through ncurses, so it must not stop an
        // update to look for them.
        typeahead(-1);
        takeRawKeyboard();
        def_prog_mode();
        setUpColours();
        curs_set(0);
        cursor_ = CursorState::hidden;
        active_ = true;
        // Nothing is drawn yet: the console clears its model with the switch, and its first
        // frame paints the whole screen.
        shown_.reset();
        return true;
    }

    void restoreStartupMode() override { leaveScreen(); }

    bool consoleRedirected() const override { return redirected_; }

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
        clearok(curscr, TRUE);
        shown_.reset();
        draw();
    }

  private:
    // Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z, Ctrl+V and Enter must arrive as the bytes they are.
    void takeRawKeyboard() {
        termios settings{};
        if (tcgetattr(terminal_, &settings) != 0) return;
        settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        tcsetattr(terminal_, TCSANOW, &settings);
    }

    void leaveScreen() {
        if (screen_ == nullptr) return;
        if (released_) tcsetattr(terminal_, TCSANOW, &programKeyboard_);
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        active_ = false;
        released_ = false;
        std::fflush(output_);
    }

    void setUpColours() {
        colourMode_ = ColourMode::monochrome;
        if (!has_colors() || start_color() == ERR) return;
        // The grid's pairs name black themselves; the terminal's own colours for everything else
        // spare an attribute change after every update.
        use_default_colors();
        if (COLOR_PAIRS < 17) return;
        // A direct-colour terminal takes each colour number as its RGB value, so numbers from 8
        // up name no standard colour there, and it has no slots to set.
        if (tigetflag("RGB") > 0 && COLORS >= 0x1000000) {
            colourMode_ = ColourMode::directColour;
        } else if (can_change_color() && COLORS >= 16 && setExactPalette()) {
            colourMode_ = ColourMode::exactPalette;
        } else {
            colourMode_ =
                COLORS >= 16 ? ColourMode::sixteenColours : ColourMode::eightColoursWithBold;
        }
        const int black = cursesColourOf(0, colourMode_, exactBase_);
        for (int index = 0; index < 16; ++index) {
            init_extended_pair(index + 1, cursesColourOf(index, colourMode_, exactBase_), black);
        }
    }

    bool setExactPalette() {
        exactBase_ = COLORS >= 32 ? 16 : 0;
        for (short index = 0; index < 16; ++index) {
            const Rgb colour = paletteColour(index);
            if (init_color(static_cast<short>(exactBase_ + index), cursesIntensity(colour.red),
                           cursesIntensity(colour.green), cursesIntensity(colour.blue)) != OK) {
                return false;
            }
        }
        return true;
    }

    attr_t attributesOf(std::uint8_t colour) const {
        return needsBold(colour, colourMode_) ? A_BOLD : A_NORMAL;
    }

    short pairOf(std::uint8_t colour) const {
        return colourMode_ == ColourMode::monochrome ? 0 : static_cast<short>((colour & 15) + 1);
    }

    bool gridFits() const { return LINES >= Console::rows && COLS >= Console::columns; }

    void draw() {
        if (!active_) return;
        if (!gridFits()) {
            drawTooSmallMessage();
            return;
        }
        if (!shown_) {
            werase(stdscr);
            clearok(curscr, TRUE);
        }
        for (int row = 1; row <= Console::rows; ++row) {
            for (int column = 1; column <= Console::columns; ++column) {
                const TerminalCell& cell = frame_.at(row, column);
                if (shown_ && shown_->at(row, column) == cell) continue;
                const wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
                cchar_t shown{};
                setcchar(&shown, text, attributesOf(cell.colour), pairOf(cell.colour), nullptr);
                mvwadd_wch(stdscr, row - 1, column - 1, &shown);
            }
        }
        shown_ = frame_;
        if (frame_.cursor) {
            const int column = std::min(frame_.cursor->column, static_cast<int>(Console::columns));
            wmove(stdscr, frame_.cursor->row - 1, column - 1);
        }
        showCursor(frame_.cursor ? CursorState::shown : CursorState::hidden);
        wnoutrefresh(stdscr);
        doupdate();
    }

    void showCursor(CursorState state) {
        if (state == cursor_) return;
        curs_set(state == CursorState::shown ? 1 : 0);
        cursor_ = state;
    }

    // Short lines, so that even a very small terminal shows the request whole.
    void drawTooSmallMessage() {
        werase(stdscr);
        const std::string lines[] = {
            "This terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
            "Quillfern needs at least 80 x 30.",
            "Please make it larger.",
        };
        int row = 0;
        for (const std::string& line : lines) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
        showCursor(CursorState::hidden);
        shown_.reset();
        wnoutrefresh(stdscr);
        doupdate();
    }

    void applyResize() {
        winsize size{};
        if (ioctl(terminal_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
            return;
        if (active_) {
            resizeterm(size.ws_row, size.ws_col);
            shown_.reset();
            draw();
        }
    }

    // Reads what the terminal has sent, without waiting, and acts on the signals that came.
    void collectInput() override {
        if (signals_.takeResize()) applyResize();
        while (signals_.takeBreak()) accept({KeyPress{"", true}});
        if (!released_) readTerminal();
        accept(decoder_.expire(SteadyClock::now()));
        if (signals_.shutdownRequested()) throw HostShutdown{};
    }

    void readTerminal() {
        char buffer[512];
        for (;;) {
            pollfd ready{terminal_, POLLIN, 0};
            if (poll(&ready, 1, 0) <= 0) return;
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

    // Keys typed while the terminal is too small for the grid are dropped: the person cannot
    // see what they would act on.
    void accept(const std::vector<KeyPress>& presses) {
        if (active_ && !gridFits()) return;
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
        poll(sources, 2, timeout ? static_cast<int>(timeout->count()) : -1);
        signals_.drainWake();
    }

    int terminal_;
    FILE* output_;
    FILE* input_;
    bool redirected_;
    HostSignals signals_;
    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool released_ = false;
    termios ownKeyboard_{};      // the terminal's keyboard settings as the program found them
    termios programKeyboard_{};  // the program's, while the keyboard is handed over
    CursorState cursor_ = CursorState::shown;
    ColourMode colourMode_ = ColourMode::monochrome;
    short exactBase_ = 0;
    TerminalKeyDecoder decoder_;
    TerminalFrame frame_;
    std::optional<TerminalFrame> shown_;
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
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        throw std::runtime_error(std::string("no terminal to draw on (/dev/tty: ") +
                                 std::strerror(errno) + ")");
    }
    // Checked now, so that an unknown type is a clear line at the start rather than a display
    // that cannot be entered.
    const char* type = std::getenv("TERM");
    char entry[2048];
    if (type == nullptr || *type == '\0' || tgetent(entry, type) != 1) {
        close(terminal);
        throw std::runtime_error(type == nullptr || *type == '\0'
                                     ? "the terminal display needs TERM to name the terminal type"
                                     : std::string("unknown terminal type \"") + type +
                                           "\" (TERM)");
    }
    const int inputCopy = fcntl(terminal, F_DUPFD_CLOEXEC, 0);
    FILE* output = fdopen(terminal, "w");
    FILE* input = inputCopy >= 0 ? fdopen(inputCopy, "r") : nullptr;
    if (output == nullptr || input == nullptr) {
        if (output != nullptr)
            std::fclose(output);
        else
            close(terminal);
        if (input != nullptr)
            std::fclose(input);
        else if (inputCopy >= 0)
            close(inputCopy);
        throw std::runtime_error("cannot open the terminal's streams");
    }
    return std::make_unique<TerminalHost>(terminal, output, input);
}

}  // namespace quillfern
