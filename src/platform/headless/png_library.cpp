#include "platform/headless/png_library.h"

#include <optional>

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libpng16.so.16";

struct Loaded {
    std::optional<PngLibrary> library;
    std::string problem;
};

Loaded load() {
    PngLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_PNG_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    if (!file.complete()) return {std::nullopt, file.problem()};
    return {library, {}};
}

}  // namespace

const PngLibrary* png(std::string& problem) {
    static const Loaded loaded = load();
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace quillfern
