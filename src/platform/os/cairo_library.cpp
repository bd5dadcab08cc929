#include "platform/os/cairo_library.h"

#include <dlfcn.h>

#include <optional>

namespace quillfern {

namespace {

constexpr const char* libraryName = "libcairo.so.2";
// Already loaded with cairo, which draws its fonts through it.
constexpr const char* freetypeName = "libfreetype.so.6";

struct Loaded {
    std::optional<CairoLibrary> library;
    std::string problem;
};

// The printer's font from its file, or null.
cairo_font_face_t* openPrinterFont(const CairoLibrary& library) {
    if (library.FT_Init_FreeType == nullptr) return nullptr;
    FT_Library freetype = nullptr;
    if (library.FT_Init_FreeType(&freetype) != 0) return nullptr;
    FT_Face face = nullptr;
    if (library.FT_New_Face(freetype, printerFontFile, 0, &face) != 0) return nullptr;
    // The face and FreeType stay for the run, as the font face made from them does.
    return library.cairo_ft_font_face_create_for_ft_face(face, 0);
}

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
    // Without FreeType's own functions the font is found through fontconfig.
    if (void* freetype = dlopen(freetypeName, RTLD_NOW | RTLD_LOCAL)) {
#define QUILLFERN_FREETYPE_LOOK_UP(name) \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(freetype, #name));
        QUILLFERN_FREETYPE_FUNCTIONS(QUILLFERN_FREETYPE_LOOK_UP)
#undef QUILLFERN_FREETYPE_LOOK_UP
        if (library.FT_New_Face == nullptr) library.FT_Init_FreeType = nullptr;
    }
    library.printerFont = openPrinterFont(library);
    // The handles stay open for the rest of the run: cairo keeps fonts cached in them.
    return {library, {}};
}

}  // namespace

const CairoLibrary* cairo(std::string& problem) {
    static const Loaded loaded = load();
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace quillfern
