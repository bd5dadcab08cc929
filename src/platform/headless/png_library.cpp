#include "platform/headless/png_library.h"

#include <dlfcn.h>

#include <optional>

namespace quillfern {

namespace {

constexpr const char* libraryName = "libpng16.so.16";

struct Loaded {
    std::optional<PngLibrary> library;
    std::string problem;
};

Loaded load() {
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {std::nullopt, dlerror()};
    PngLibrary library;
#define QUILLFERN_PNG_LOOK_UP(name)                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (library.name == nullptr) {                                                 \
        return {std::nullopt, std::string(libraryName) + " has no " + #name};      \
    }
    QUILLFERN_PNG_FUNCTIONS(QUILLFERN_PNG_LOOK_UP)
#undef QUILLFERN_PNG_LOOK_UP
    // The handle stays open for the rest of the run, as the other loaded libraries' do.
    return {library, {}};
}

}  // namespace

const PngLibrary* png(std::string& problem) {
    static const Loaded loaded = load();
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace quillfern
