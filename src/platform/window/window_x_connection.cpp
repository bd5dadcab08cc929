/*
 * Gets the window's system details through the program's table of SDL functions and, for an X11
 * window, takes the socket number from its display handle.
 */
#include "platform/window/window_x_connection.h"

#include <SDL_syswm.h>

#include <type_traits>

#include "platform/window/sdl_library.h"

namespace quillfern {

static_assert(
    std::is_same_v<decltype(&::SDL_GetWindowWMInfo), decltype(SdlLibrary::SDL_GetWindowWMInfo)>,
    "the table's SDL_GetWindowWMInfo has SDL's type");

int xConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info{};
    // SDL reads this version before filling the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (sdl().SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

}  // namespace quillfern
