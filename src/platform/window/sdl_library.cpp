#include "platform/window/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace quillfern {

namespace {

constexpr const char* libraryName = "libSDL2-2.0.so.0";

SdlLibrary load() {
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw std::runtime_error(std::string("the window display needs SDL2: ") + dlerror());
    }
    SdlLibrary library;
#define QUILLFERN_SDL_LOOK_UP(name)                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (library.name == nullptr) {                                                 \
        throw std::runtime_error(std::string(libraryName) + " has no " + #name);   \
    }
    QUILLFERN_SDL_FUNCTIONS(QUILLFERN_SDL_LOOK_UP)
    QUILLFERN_SDL_LOOK_UP(SDL_GetWindowWMInfo)
#undef QUILLFERN_SDL_LOOK_UP
    // The handle stays open for the rest of the run: SDL cannot be unloaded safely.
    return library;
}

}  // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary library = load();
    return library;
}

}  // namespace quillfern
