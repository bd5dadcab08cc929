// The yardstick for the window back end: the least an SDL2 program does to show one 640 x 480
// frame in a window, on the same cheapest path (the window's software framebuffer), and then
// end. Prints the milliseconds from main to the shown frame to standard error.

#include <SDL.h>

#include <chrono>
#include <cstdio>

int main(int, char**) {
    const auto started = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
    const auto shown = std::chrono::steady_clock::now();
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::fprintf(stderr, "first frame %.2f ms\n",
                 std::chrono::duration<double, std::milli>(shown - started).count());
    return 0;
}
