// The yardstick for the window back end: the least an SDL2 program does to show one 640 x 480
// frame in a window, on the same cheapest path (the window's software framebuffer). Prints the
// milliseconds from main to the frame on the X server (read back as the window's start-up is) to
// standard error, with the moment on the monotonic clock, and ends. With "echo" it stays: each key
// pressed paints one 8 x 16 cell and sends that rectangle alone, the least a typed key can cost;
// Escape ends it. It waits in SDL_WaitEvent, as most SDL programs do. With "echo-poll" it waits as
// the window back end does: in its own poll() of the X connection, then SDL_PumpEvents and
// SDL_PeepEvents for what came (SDL_WaitEvent wakes on a timer of its own besides).

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#if defined(QUILLFERN_BENCH_X11)
#include "screen_watch.h"
#endif

namespace {

// Paints the next cell for a key going down; false once Escape or a quit asks to end.
bool echo(const SDL_Event& event, SDL_Window* window, SDL_Surface* surface, int& typed) {
    if (event.type == SDL_QUIT) return false;
    if (event.type != SDL_KEYDOWN) return true;
    if (event.key.keysym.sym == SDLK_ESCAPE) return false;
    SDL_Rect cell{typed % 80 * 8, typed / 80 % 30 * 16, 8, 16};
    SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_UpdateWindowSurfaceRects(window, &cell, 1);
    ++typed;
    return true;
}

// The descriptor of the window's X connection, or -1 when it is not an X11 window.
int xConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool waits = argc > 1 && std::strcmp(argv[1], "echo") == 0;
    const bool polls = argc > 1 && std::strcmp(argv[1], "echo-poll") == 0;
#if defined(QUILLFERN_BENCH_X11)
    ScreenWatch watch;
#endif
    const auto started = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const char* title = polls ? "minimal-poll" : "minimal";
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
#if defined(QUILLFERN_BENCH_X11)
    // Only the start-up is timed. A window that stays for keys may lie under another (the
    // benchmark's windows open in the same place), where its own pixels never read back and
    // this wait would go on a millisecond at a time.
    while (!waits && !polls && watch.open() &&
           !(watch.shows(title, 0, 0, 0x0000aa) && watch.shows(title, 639, 479, 0x0000aa))) {
        SDL_Delay(1);
    }
#endif
    const auto shown = std::chrono::steady_clock::now();
    std::fprintf(stderr, "first frame %.2f ms\n",
                 std::chrono::duration<double, std::milli>(shown - started).count());
    std::fprintf(stderr, "shown at %lld ns\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::nanoseconds>(shown.time_since_epoch())
                         .count()));
    int typed = 0;
    SDL_Event event;
    if (waits) {
        while (SDL_WaitEvent(&event) == 1 && echo(event, window, surface, typed)) {
        }
    }
    const int connection = polls ? xConnectionOf(window) : -1;
    for (bool going = connection >= 0; going;) {
        SDL_PumpEvents();
        bool any = false;
        while (going &&
               SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            any = true;
            going = echo(event, window, surface, typed);
        }
        // Painting waits for the server's replies, and Xlib keeps the events that came with
        // them: those are read by the next pump before sleeping on the connection.
        if (going && !any) {
            pollfd source{connection, POLLIN, 0};
            poll(&source, 1, -1);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
