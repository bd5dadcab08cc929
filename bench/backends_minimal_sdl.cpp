// The yardstick for the window back end: the least an SDL2 program does to show one 640 x 480
// frame in a window, on the same cheapest path (the window's software framebuffer). Prints the
// milliseconds from main to the frame on the X server (read back as the window's start-up is) to
// standard error, with the moment on the monotonic clock, and ends. With "echo" it stays: each key
// pressed paints one 8 x 16 cell and sends that rectangle alone, the least a typed key can cost;
// Escape ends it.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#if defined(QUILLFERN_BENCH_X11)
#include "screen_watch.h"
#endif

int main(int argc, char** argv) {
    const bool echo = argc > 1 && std::strcmp(argv[1], "echo") == 0;
#if defined(QUILLFERN_BENCH_X11)
    ScreenWatch watch;
#endif
    const auto started = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
#if defined(QUILLFERN_BENCH_X11)
    while (watch.open() && !(watch.shows("minimal", 0, 0, 0x0000aa) &&
                             watch.shows("minimal", 639, 479, 0x0000aa))) {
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
    while (echo && SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) break;
        if (event.type != SDL_KEYDOWN) continue;
        if (event.key.keysym.sym == SDLK_ESCAPE) break;
        SDL_Rect cell{typed % 80 * 8, typed / 80 % 30 * 16, 8, 16};
        SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, 255, 255, 255));
        SDL_UpdateWindowSurfaceRects(window, &cell, 1);
        ++typed;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
