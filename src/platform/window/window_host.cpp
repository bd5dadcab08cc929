#include "platform/window/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/palette.h"
#include "console/typed_text.h"
#include "platform/os/clock.h"
#include "platform/os/host_signals.h"
#include "platform/os/input_host.h"
#include "platform/window/sdl_library.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_picture.h"
#include "platform/window/window_x_connection.h"

namespace quillfern {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* windowTitle = "Quillfern Personal Finance";
constexpr const char* endOfRunTitle = "Quillfern Personal Finance - notes";

// Where SDL's own wait is used, key waits wake this often to see the signals, which it does not
// notice.
constexpr auto signalCheckInterval = 250ms;
constexpr auto flashLength = 80ms;
constexpr auto lookInterval = 2ms;

// The bell: the PC speaker's 800 Hz for a fifth of a second.
constexpr int toneRate = 22050;
constexpr int toneFrequency = 800;
constexpr auto toneLength = 200ms;

void setSoftwareFramebuffer() {
    // The window's own framebuffer, written by the program: measured far cheaper to start and to
    // run than any SDL renderer, all of which go through an OpenGL context here.
    sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGINT, SIGTERM and SIGHUP are the host's (HostSignals), not a quit event.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

std::vector<Sint16> toneSamples() {
    const int count = static_cast<int>(toneRate * toneLength.count() / 1000);
    std::vector<Sint16> samples(static_cast<std::size_t>(count));
    const int halfPeriod = toneRate / toneFrequency / 2;
    for (int index = 0; index < count; ++index) {
        samples[static_cast<std::size_t>(index)] = (index / halfPeriod) % 2 == 0 ? 3000 : -3000;
    }
    return samples;
}

// The sound libraries SDL tries in turn write their complaints about missing sound cards to
// standard error, which is the person's terminal; a missing card only means the bell flashes.
class StandardErrorSilenced {
  public:
    StandardErrorSilenced() : saved_(dup(STDERR_FILENO)) {
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nothing >= 0) {
            dup2(nothing, STDERR_FILENO);
            close(nothing);
        }
    }
    ~StandardErrorSilenced() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

  private:
    int saved_;
};

class WindowHost : public InputHost {
  public:
    WindowHost() = default;

    ~WindowHost() override {
        closeWindow();
        if (audio_ != 0) sdl().SDL_CloseAudioDevice(audio_);
        sdl().SDL_Quit();
    }

    ClockReading now() override { return systemClock(); }

    void bell() override {
        if (bell_ == BellKind::untried) openAudio();
        if (bell_ == BellKind::tone) {
            sdl().SDL_ClearQueuedAudio(audio_);
            sdl().SDL_QueueAudio(audio_, tone_.data(),
                                 static_cast<Uint32>(tone_.size() * sizeof(Sint16)));
            return;
        }
        if (window_ == nullptr) return;
        flashUntil_ = SteadyClock::now() + flashLength;
        repaintAll_ = true;
        showIfDue();
    }

    void present(const Console& console) override {
        console_ = &console;
        takeChanges(console.changedCells());
        showIfDue();
    }

    bool enterGraphicsMode() override {
        if (window_ != nullptr) return true;
        const int scale = largestScale();
        // Hidden until the first frame is painted, so that the first thing the window shows is
        // the program's screen, not a blank.
        window_ = sdl().SDL_CreateWindow(
            windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Console::width * scale,
            Console::height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        sdl().SDL_SetWindowMinimumSize(window_, Console::width / 4, Console::height / 4);
        xConnection_ = XConnection::of(window_);
        xEvents_ = XEvents::toRead;
        SDL_DisplayMode mode{};
        const int display = sdl().SDL_GetWindowDisplayIndex(window_);
        const int refreshRate =
            sdl().SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
                    mode.refresh_rate > 0
                ? mode.refresh_rate
                : 60;
        frameInterval_ = std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(1.0 / refreshRate));
        sdl().SDL_StartTextInput();
        changedBands_.fill(Span{});
        bandsChanged_ = false;
        repaintAll_ = true;
        shown_ = false;
        console_ = nullptr;
        lastShown_.reset();
        return true;
    }

    void restoreStartupMode() override { closeWindow(); }

    // A message box of its own, the program's window being closed by now: started from a
    // desktop menu, the person sees no standard error. It returns once it is dismissed.
    void showEndOfRunNotes(std::string_view notes) override {
        if (notes.empty()) return;
        const std::string text(notes);
        sdl().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, endOfRunTitle, text.c_str(),
                                       nullptr);
    }

    // The window is the program's console: a fatal report and the key prompt appear in it
    // wherever standard output goes, so that a program started from a desktop, where standard
    // output leads nowhere a person looks, still says why it ended.
    bool consoleRedirected() const override { return false; }

  private:
    enum class BellKind { untried, tone, flash };

    // The columns of one band of 16 pixel rows (a text row) that changed since they were last
    // painted: from `left` up to `right`, none when they are equal.
    struct Span {
        int left = 0, right = 0;
        bool empty() const { return left >= right; }
    };
    static constexpr int bandHeight = 16;
    static constexpr int bands = Console::height / bandHeight;

    void closeWindow() {
        if (staging_ != nullptr) sdl().SDL_FreeSurface(staging_);
        staging_ = nullptr;
        if (window_ != nullptr) sdl().SDL_DestroyWindow(window_);
        window_ = nullptr;
        xConnection_ = XConnection{};
        console_ = nullptr;
    }

    // The largest whole factor at which the whole window fits the usable part of the screen.
    static int largestScale() {
        SDL_Rect bounds{};
        if (sdl().SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
        return std::max(1, std::min(bounds.w / Console::width, bounds.h / Console::height));
    }

    // Notes, band by band, which columns of the frame changed since it was last painted, so that
    // only those are converted and sent.
    void takeChanges(const CellSet& changes) {
        for (int row = 1; row <= bands; ++row) {
            const std::optional<PixelBand> band = changes.band(row);
            if (!band) continue;
            Span& span = changedBands_[static_cast<std::size_t>(row - 1)];
            const Span changed{band->x, band->x + band->width};
            span = span.empty() ? changed
                                : Span{std::min(span.left, changed.left),
                                       std::max(span.right, changed.right)};
            bandsChanged_ = bandsChanged_ || !span.empty();
        }
    }

    void openAudio() {
        bell_ = BellKind::flash;
        const StandardErrorSilenced silenced;
        if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec wanted{};
        wanted.freq = toneRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        audio_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (audio_ == 0) {
            sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        tone_ = toneSamples();
        sdl().SDL_PauseAudioDevice(audio_, 0);
        bell_ = BellKind::tone;
    }

    bool paintDue() const { return repaintAll_ || resendAll_ || bandsChanged_; }

    // Shows the latest frame when it changed and a display refresh has passed since the last,
    // or at once when the program is about to sleep.
    enum class Pacing { refresh, beforeSleep };
    void showIfDue(Pacing pacing = Pacing::refresh) {
        if (window_ == nullptr || console_ == nullptr || (!flashUntil_ && !paintDue())) return;
        const auto now = SteadyClock::now();
        if (flashUntil_ && now >= *flashUntil_) {
            flashUntil_.reset();
            repaintAll_ = true;
        }
        if (!paintDue()) return;
        if (pacing == Pacing::refresh && lastShown_ && now < *lastShown_ + frameInterval_) return;
        paint(flashUntil_ ? Shading::inverted : Shading::normal);
        lastShown_ = now;
    }

    void toggleFullScreen() {
        xEvents_ = XEvents::toRead;
        fullScreen_ = !fullScreen_;
        sdl().SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        repaintAll_ = true;
    }

    // The pixels to paint into: the window's own framebuffer when it has 32-bit pixels (always
    // so on X11 and Wayland), else a staging surface of that format that SDL converts from.
    SDL_Surface* canvasFor(SDL_Surface* windowSurface) {
        if (windowSurface->format->BytesPerPixel == 4) return windowSurface;
        if (staging_ == nullptr || staging_->w != windowSurface->w ||
            staging_->h != windowSurface->h) {
            if (staging_ != nullptr) sdl().SDL_FreeSurface(staging_);
            staging_ = sdl().SDL_CreateRGBSurfaceWithFormat(0, windowSurface->w, windowSurface->h,
                                                            32, SDL_PIXELFORMAT_XRGB8888);
        }
        return staging_;
    }

    void paint(Shading shading) {
        // Sending the frame waits for the server's reply, and Xlib keeps the events that came
        // with it; showing the window waits for the server's events of its own.
        xEvents_ = shown_ ? std::max(xEvents_, XEvents::perhapsHeld) : XEvents::toRead;
        if (!shown_) {
            sdl().SDL_ShowWindow(window_);
            shown_ = true;
        }
        SDL_Surface* target = sdl().SDL_GetWindowSurface(window_);
        if (target == nullptr) return;
        SDL_Surface* canvas = canvasFor(target);
        if (canvas == nullptr) return;
        if (canvas != canvas_ || canvas->w != layoutWidth_ || canvas->h != layoutHeight_) {
            const SDL_PixelFormat& format = *canvas->format;
            painter_ = PicturePainter(ChannelShifts{format.Rshift, format.Gshift, format.Bshift});
            layout_ = layoutPicture(canvas->w, canvas->h);
            canvas_ = canvas;
            layoutWidth_ = canvas->w;
            layoutHeight_ = canvas->h;
            repaintAll_ = true;
        }
        if (SDL_MUSTLOCK(canvas)) sdl().SDL_LockSurface(canvas);
        const PixelTarget pixels{static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4,
                                 canvas->w, canvas->h};
        const Console::Surface& frame = console_->surface();
        std::array<SDL_Rect, bands> rects{};
        int rectCount = 0;
        if (repaintAll_) {
            painter_.paintAll(frame, layout_, shading, pixels);
        } else {
            for (int band = 0; band < bands; ++band) {
                const Span& span = changedBands_[static_cast<std::size_t>(band)];
                if (span.empty()) continue;
                const PixelRect changed = painter_.paint(
                    frame, {span.left, band * bandHeight, span.right - span.left, bandHeight},
                    layout_, shading, pixels);
                if (!changed.empty()) {
                    rects[static_cast<std::size_t>(rectCount++)] = {changed.x, changed.y,
                                                                    changed.width, changed.height};
                }
            }
        }
        if (SDL_MUSTLOCK(canvas)) sdl().SDL_UnlockSurface(canvas);
        const bool whole = repaintAll_ || resendAll_;
        if (canvas != target) {
            if (whole) {
                sdl().SDL_UpperBlit(canvas, nullptr, target, nullptr);
            } else {
                for (int index = 0; index < rectCount; ++index) {
                    SDL_Rect& rect = rects[static_cast<std::size_t>(index)];
                    SDL_Rect place = rect;
                    sdl().SDL_UpperBlit(canvas, &rect, target, &place);
                }
            }
        }
        if (whole) {
            sdl().SDL_UpdateWindowSurface(window_);
        } else if (rectCount > 0) {
            sdl().SDL_UpdateWindowSurfaceRects(window_, rects.data(), rectCount);
        }
        changedBands_.fill(Span{});
        bandsChanged_ = false;
        repaintAll_ = false;
        resendAll_ = false;
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                closing_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) repaintAll_ = true;
                // The framebuffer still holds the picture; the server only lost its copy.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    resendAll_ = true;
                }
                break;
            case SDL_KEYDOWN: {
                settleAltGraph();
                const KeyDownOutcome outcome = pressOfKeyDown(
                    event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
                if (outcome.command == WindowCommand::toggleFullScreen) {
                    followingText_ = FollowingText::drop;
                    if (event.key.repeat == 0) toggleFullScreen();
                    break;
                }
                followingText_ = outcome.text;
                // Every key going down ends a wait, also one that queues nothing (a key with no
                // code, or whose character comes as the text input that follows).
                const KeyPress press = outcome.press.value_or(KeyPress{});
                if (outcome.text == FollowingText::replacesIfOther) {
                    altGraph_ = PendingAltGraph{press, event.key.keysym.sym};
                } else {
                    ready().push_back(press);
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (altGraph_ || followingText_ == FollowingText::keep) {
                    if (textLacksCharacter(event.text.text)) bell();
                }
                if (altGraph_) {
                    const std::vector<KeyPress> presses =
                        pressesOfAltGraphText(altGraph_->press, altGraph_->key, event.text.text);
                    altGraph_.reset();
                    if (presses.empty()) ready().push_back(KeyPress{});
                    for (const KeyPress& press : presses) ready().push_back(press);
                } else if (followingText_ == FollowingText::keep) {
                    for (const KeyPress& press : pressesOfTypedText(event.text.text))
                        ready().push_back(press);
                }
                break;
            default:
                break;
        }
    }

    // A key-down with the right Alt whose text input did not come: its own press stands.
    void settleAltGraph() {
        if (!altGraph_) return;
        ready().push_back(altGraph_->press);
        altGraph_.reset();
    }

    // Whether the system may have events SDL has yet to read. Reading them (SDL_PumpEvents) costs
    // several system calls, and the program looks for keys many times a key, so on X11 it is
    // done only when the connection has data, or when Xlib holds events it read with the
    // replies to SDL's requests (asking it reads the connection twice, SDL's pump of an empty
    // one four times). Even the look at the connection is a system call, made four or five times a
    // key: one is made at most every `lookInterval`, far below what a person can tell, and the
    // wait's own poll of the connection sees anything sooner. Reading the connection, or asking
    // Xlib, is a look too; the clock is read at the first call after it rather than at it, which
    // comes a moment later, so that a key's reading of the clock is one or two calls.
    bool eventsMayWait() {
        if (!xConnection_.open()) return true;
        if (xEvents_ != XEvents::taken) {
            lastLook_.reset();
            return xEvents_ == XEvents::toRead || xConnection_.eventsQueued();
        }
        const auto now = SteadyClock::now();
        const bool due = lastLook_ && now >= *lastLook_ + lookInterval;
        if (lastLook_ && !due) return false;
        lastLook_ = now;
        if (!due) return false;
        pollfd connection{xConnection_.descriptor(), POLLIN, 0};
        return poll(&connection, 1, 0) > 0;
    }

    // Takes into SDL's queue what the system sent, when it may have sent anything.
    void takeEvents() {
        if (eventsMayWait()) sdl().SDL_PumpEvents();
        xEvents_ = XEvents::taken;
    }

    void collectInput() override {
        takeEvents();
        SDL_Event event;
        while (sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            handle(event);
        // SDL queues a key's text input together with its key-down.
        settleAltGraph();
        while (signals_.takeBreak()) ready().push_back(keys::breakKey());
        // On X11 the wait drains the signals' pipe when it wakes on it.
        if (!xConnection_.open()) signals_.drainWake();
        if (signals_.shutdownRequested()) closing_ = true;
        showIfDue();
        if (closing_) throw HostShutdown{};
    }

    // Sleeps until an event, `timeout`, the next frame that is due, or a signal. On X11 that is
    // one poll of the X connection and of the signals' pipe, so that an idle window wakes only
    // when something happened; elsewhere SDL's own wait, which no signal ends, looks at the
    // signals now and then.
    void waitForInput(std::optional<std::chrono::milliseconds> timeout) override {
        // The display's refresh paces the frames while the program runs on (a burst of output,
        // keys typed ahead). Once it waits, the latest frame is shown now: a paint it would make
        // at the next refresh anyway, without a wake-up of its own (keys typed faster than the
        // refresh each cost one more).
        showIfDue(Pacing::beforeSleep);
        std::optional<std::chrono::milliseconds> wait = timeout;
        const auto shorten = [&wait](std::chrono::milliseconds limit) {
            wait = wait ? std::min(*wait, limit) : limit;
        };
        if (!xConnection_.open())
            shorten(std::chrono::duration_cast<std::chrono::milliseconds>(signalCheckInterval));
        if (paintDue() && lastShown_) {
            shorten(std::chrono::ceil<std::chrono::milliseconds>(*lastShown_ + frameInterval_ -
                                                                 SteadyClock::now()));
        }
        if (flashUntil_) {
            shorten(
                std::chrono::ceil<std::chrono::milliseconds>(*flashUntil_ - SteadyClock::now()));
        }
        const int milliseconds = wait ? static_cast<int>(std::max(*wait, 0ms).count()) : -1;
        if (xConnection_.open()) {
            // The events Xlib holds are taken first, so that anything new is unread on the
            // connection.
            if (xEvents_ != XEvents::taken) takeEvents();
            if (sdl().SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
            std::array<pollfd, 2> sources{
                {{xConnection_.descriptor(), POLLIN, 0}, {signals_.wakeDescriptor(), POLLIN, 0}}};
            if (poll(sources.data(), sources.size(), milliseconds) > 0) {
                if ((sources[0].revents & POLLIN) != 0) xEvents_ = XEvents::toRead;
                if ((sources[1].revents & POLLIN) != 0) signals_.drainWake();
            }
            return;
        }
        SDL_Event event;
        if (sdl().SDL_WaitEventTimeout(&event, milliseconds) == 1) handle(event);
    }

    HostSignals signals_;
    XConnection xConnection_;
    // What of the X server's events SDL may have yet to read, from least to most: none; perhaps
    // events Xlib read with the replies to SDL's requests, which it is asked about; events to be
    // read as SDL does (the connection had data, or SDL waited for events of its own).
    enum class XEvents { taken, perhapsHeld, toRead };
    XEvents xEvents_ = XEvents::toRead;
    // When the X connection was last looked at for events, or first checked after it was read;
    // none until that check.
    std::optional<SteadyClock::time_point> lastLook_;
    SDL_Window* window_ = nullptr;
    bool shown_ = false;
    bool fullScreen_ = false;
    SDL_Surface* staging_ = nullptr;
    // The surface painted last and the layout made for its size.
    SDL_Surface* canvas_ = nullptr;
    int layoutWidth_ = 0, layoutHeight_ = 0;
    PictureLayout layout_;
    PicturePainter painter_{ChannelShifts{}};
    // The Console whose frames are shown, and what of its latest frame the window has yet to
    // show. Its surface is read when painting, which happens only while the program reads keys,
    // and so only just after it presented a frame.
    const Console* console_ = nullptr;
    std::array<Span, bands> changedBands_{};
    bool bandsChanged_ = false;
    bool repaintAll_ = false;
    bool resendAll_ = false;
    std::optional<SteadyClock::time_point> lastShown_;
    SteadyClock::duration frameInterval_ = std::chrono::milliseconds(16);
    std::optional<SteadyClock::time_point> flashUntil_;
    FollowingText followingText_ = FollowingText::keep;
    // A key-down with the right Alt held, waiting to see whether text input makes it a character.
    struct PendingAltGraph {
        KeyPress press;
        SDL_Keycode key;
    };
    std::optional<PendingAltGraph> altGraph_;
    bool closing_ = false;
    BellKind bell_ = BellKind::untried;
    SDL_AudioDeviceID audio_ = 0;
    std::vector<Sint16> tone_;
};

bool videoReady = false;

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// SDL would otherwise fall back to drawing off screen, where nobody sees the window and the
// program waits for keys that never come. Only the drivers of a display that was named are
// tried, unless SDL_VIDEODRIVER chooses one itself.
void initialiseVideo() {
    if (videoReady) return;
    const bool chosen = named("SDL_VIDEODRIVER");
    if (!chosen && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        throw std::runtime_error(
            "no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    setSoftwareFramebuffer();
    if (!chosen)
        sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, named("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("no graphical display: ") + sdl().SDL_GetError());
    }
    videoReady = true;
}

}  // namespace

bool graphicalDisplayReachable() {
    try {
        initialiseVideo();
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

std::unique_ptr<Host> makeWindowHost() {
    initialiseVideo();
    return std::make_unique<WindowHost>();
}

}  // namespace quillfern
