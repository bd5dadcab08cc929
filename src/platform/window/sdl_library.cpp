/*
 * Looks up the SDL functions by name on the first call of sdl() and hands out the same filled
 * table from then on.
 */
#include "platform/window/sdl_library.h"

#include <stdexcept>
#include <string>

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libSDL2-2.0.so.0";

SdlLibrary load() {
    SdlLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_SDL_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    QUILLFERN_FIND_FUNCTION(SDL_GetWindowWMInfo)
    if (!file.complete()) {
        throw std::runtime_error("the window display needs SDL2: " + file.problem());
    }
    return library;
}

}  // namespace

const SdlLibrary& sdl() {
    // If load throws, the static stays uninitialised and the next call tries again.
    static const SdlLibrary library = load();
    return library;
}

}  // namespace quillfern
