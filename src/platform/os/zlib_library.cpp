#include "platform/os/zlib_library.h"

#include <optional>

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libz.so.1";

struct Loaded {
    std::optional<ZlibLibrary> library;
    std::string problem;
};

Loaded load() {
    ZlibLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_ZLIB_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    if (!file.complete()) return {std::nullopt, file.problem()};
    return {library, {}};
}

}  // namespace

const ZlibLibrary* zlib(std::string& problem) {
    static const Loaded loaded = load();
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace quillfern
