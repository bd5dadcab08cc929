/*
 * Fills a table of zlib function pointers by name and hands it out from a function-local static.
 */
#include "platform/os/zlib_library.h"

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libz.so.1";

LoadedTable<ZlibLibrary> load() {
    ZlibLibrary library;
    LoadedLibrary file(libraryName);
    QUILLFERN_ZLIB_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    return LoadedTable<ZlibLibrary>::of(file, library);
}

}  // namespace

const ZlibLibrary* zlib(std::string& problem) {
    // The first call runs load(); concurrent first callers wait for it.
    static const LoadedTable<ZlibLibrary> loaded = load();
    return loaded.give(problem);
}

}  // namespace quillfern
