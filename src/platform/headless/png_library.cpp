/*
 * Fills one shared table of libpng's functions from the library at run time, or keeps the reason
 * it could not.
 */
#include "platform/headless/png_library.h"

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libpng16.so.16";

LoadedTable<PngLibrary> load() {
    PngLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_PNG_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    return LoadedTable<PngLibrary>::of(file, library);
}

}  // namespace

const PngLibrary* png(std::string& problem) {
    // The first call does the loading.
    static const LoadedTable<PngLibrary> loaded = load();
    return loaded.give(problem);
}

}  // namespace quillfern
