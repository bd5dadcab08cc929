#include "platform/window/window_x_connection.h"

#include <SDL_syswm.h>

#include <type_traits>

#include "platform/os/loaded_library.h"
#include "platform/window/sdl_library.h"

namespace quillfern {

static_assert(
    std::is_same_v<decltype(&::SDL_GetWindowWMInfo), decltype(SdlLibrary::SDL_GetWindowWMInfo)>,
    "the table's SDL_GetWindowWMInfo has SDL's type");

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib is loaded by SDL's X11 driver by the time a window exists; opening it again only finds
// it. Null when it lacks the function, and the window then reads as SDL does.
decltype(&::XPending) xPending() {
    static const decltype(&::XPending) found = [] {
        decltype(&::XPending) function = nullptr;
        LoadedLibrary file("libX11.so.6");
        file.find(function, "XPending");
        return function;
    }();
    return found;
}

}  // namespace
#endif

XConnection XConnection::of(SDL_Window* window) {
    XConnection connection;
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (sdl().SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return connection;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        connection.descriptor_ = ConnectionNumber(info.info.x11.display);
        if (xPending() != nullptr) connection.display_ = info.info.x11.display;
    }
#endif
    return connection;
}

bool XConnection::eventsQueued() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display_ != nullptr) return xPending()(static_cast<Display*>(display_)) > 0;
#endif
    return true;
}

}  // namespace quillfern
