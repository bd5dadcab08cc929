#include "platform/os/cairo_library.h"

#include <dlfcn.h>

#include <optional>

namespace quillfern {

namespace {

constexpr const char* libraryName = "libcairo.so.2";

struct Loaded {
    std::optional<CairoLibrary> library;
    std::string problem;
};

Loaded load() {
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {std::nullopt, dlerror()};
    CairoLibrary library;
#define QUILLFERN_CAIRO_LOOK_UP(name)                                              \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (library.name == nullptr)                                                   \
        return {std::nullopt, std::string(libraryName) +                           \
                                  " has "                                          \
                                  "no " #name};
    QUILLFERN_CAIRO_FUNCTIONS(QUILLFERN_CAIRO_LOOK_UP)
#undef QUILLFERN_CAIRO_LOOK_UP
    // The handle stays open for the rest of the run: cairo keeps fonts cached in it.
    return {library, {}};
}

}  // namespace

const CairoLibrary* cairo(std::string& problem) {
    static const Loaded loaded = load();
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace quillfern
