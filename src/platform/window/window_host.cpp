#include "platform/window/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/palette.h"
#include "platform/os/clock.h"
#include "platform/os/host_signals.h"
#include "platform/os/input_host.h"
#include "platform/window/sdl_library.h"
#include "platform/window/window_keys.h"

namespace quillfern {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* windowTitle = "Quillfern Personal Finance";

// Key waits wake this often to see the signals, which SDL's wait does not notice.
constexpr auto signalCheckInterval = 250ms;
constexpr auto flashLength = 80ms;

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
        changed_ = true;
        showIfDue();
    }

    void present(const Console& console) override {
        std::copy(console.surface().begin(), console.surface().end(), frame_.begin());
        changed_ = true;
        showIfDue();
    }

    bool enterGraphicsMode() override {
        if (window_ != nullptr) return true;
        scale_ = largestScale();
        window_ = sdl().SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, Console::width * scale_,
                                         Console::height * scale_, SDL_WINDOW_SHOWN);
        if (window_ == nullptr) return false;
        staging_ = sdl().SDL_CreateRGBSurfaceWithFormat(
            0, Console::width * scale_, Console::height * scale_, 32, SDL_PIXELFORMAT_XRGB8888);
        if (staging_ == nullptr) {
            closeWindow();
            return false;
        }
        for (int index = 0; index < 16; ++index) {
            const Rgb colour = paletteColour(index);
            pixelOf_[static_cast<std::size_t>(index)] =
                sdl().SDL_MapRGB(staging_->format, colour.red, colour.green, colour.blue);
        }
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
        frame_.fill(0);
        changed_ = true;
        lastShown_.reset();
        showIfDue();
        return true;
    }

    void restoreStartupMode() override { closeWindow(); }

    // The window is the program's console: a fatal report and the key prompt appear in it
    // wherever standard output goes, so that a program started from a desktop, where standard
    // output leads nowhere a person looks, still says why it ended.
    bool consoleRedirected() const override { return false; }

  private:
    enum class BellKind { untried, tone, flash };
    enum class Shading { normal, inverted };

    void closeWindow() {
        if (staging_ != nullptr) sdl().SDL_FreeSurface(staging_);
        staging_ = nullptr;
        if (window_ != nullptr) sdl().SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    // The largest whole factor at which the whole window fits the usable part of the screen.
    static int largestScale() {
        SDL_Rect bounds{};
        if (sdl().SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
        return std::max(1, std::min(bounds.w / Console::width, bounds.h / Console::height));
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

    // Shows the latest frame when it changed and a display refresh has passed since the last.
    void showIfDue() {
        if (window_ == nullptr) return;
        const auto now = SteadyClock::now();
        if (flashUntil_ && now >= *flashUntil_) {
            flashUntil_.reset();
            changed_ = true;
        }
        if (!changed_ || (lastShown_ && now < *lastShown_ + frameInterval_)) return;
        paint(flashUntil_ ? Shading::inverted : Shading::normal);
        lastShown_ = now;
        changed_ = false;
    }

    void paint(Shading shading) {
        SDL_Surface* target = sdl().SDL_GetWindowSurface(window_);
        if (target == nullptr) return;
        const int width = Console::width * scale_;
        const std::uint8_t flip = shading == Shading::inverted ? 15 : 0;
        if (SDL_MUSTLOCK(staging_)) sdl().SDL_LockSurface(staging_);
        auto* pixels = static_cast<std::uint8_t*>(staging_->pixels);
        for (int y = 0; y < Console::height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y * scale_) *
                                                               staging_->pitch);
            const std::uint8_t* source = &frame_[static_cast<std::size_t>(y * Console::width)];
            for (int x = 0; x < Console::width; ++x) {
                const Uint32 pixel = pixelOf_[(source[x] ^ flip) & 15];
                for (int repeat = 0; repeat < scale_; ++repeat) row[x * scale_ + repeat] = pixel;
            }
            for (int repeat = 1; repeat < scale_; ++repeat) {
                std::memcpy(
                    pixels + static_cast<std::ptrdiff_t>(y * scale_ + repeat) * staging_->pitch,
                    row, static_cast<std::size_t>(width) * sizeof(Uint32));
            }
        }
        if (SDL_MUSTLOCK(staging_)) sdl().SDL_UnlockSurface(staging_);
        sdl().SDL_UpperBlit(staging_, nullptr, target, nullptr);
        sdl().SDL_UpdateWindowSurface(window_);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                closing_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    changed_ = true;
                }
                break;
            case SDL_KEYDOWN: {
                settleAltGraph();
                const KeyDownOutcome outcome = pressOfKeyDown(
                    event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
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
                if (altGraph_) {
                    const std::vector<KeyPress> presses =
                        pressesOfAltGraphText(altGraph_->press, altGraph_->key, event.text.text);
                    altGraph_.reset();
                    if (presses.empty()) ready().push_back(KeyPress{});
                    for (const KeyPress& press : presses) ready().push_back(press);
                } else if (followingText_ == FollowingText::keep) {
                    for (const KeyPress& press : pressesOfText(event.text.text))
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

    void collectInput() override {
        SDL_Event event;
        while (sdl().SDL_PollEvent(&event) == 1) handle(event);
        // SDL queues a key's text input together with its key-down.
        settleAltGraph();
        while (signals_.takeBreak()) ready().push_back(KeyPress{"", true});
        signals_.drainWake();
        if (signals_.shutdownRequested()) closing_ = true;
        showIfDue();
        if (closing_) throw HostShutdown{};
    }

    // Sleeps in SDL's event wait until an event, `timeout`, the next frame that is due, or the
    // next look at the signals.
    void waitForInput(std::optional<std::chrono::milliseconds> timeout) override {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(signalCheckInterval);
        if (timeout) wait = std::min(wait, *timeout);
        const auto now = SteadyClock::now();
        if (changed_ && lastShown_) {
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(
                                      *lastShown_ + frameInterval_ - now));
        }
        if (flashUntil_)
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*flashUntil_ - now));
        wait = std::max(wait, 0ms);
        SDL_Event event;
        if (sdl().SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) == 1) handle(event);
    }

    HostSignals signals_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    int scale_ = 1;
    std::array<Uint32, 16> pixelOf_{};
    std::array<std::uint8_t, Console::width * Console::height> frame_{};
    bool changed_ = false;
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
