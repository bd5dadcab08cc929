#include "platform/os/cairo_library.h"

#include "platform/os/loaded_library.h"

namespace quillfern {

namespace {

constexpr const char* libraryName = "libcairo.so.2";
// Already loaded with cairo, which draws its fonts through it.
constexpr const char* freetypeName = "libfreetype.so.6";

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

// FreeType's own functions, with which the font is read from its file; without them it is
// found through fontconfig.
void findFreetype(CairoLibrary& library) {
    LoadedLibrary file(freetypeName);
    QUILLFERN_FREETYPE_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
    if (!file.complete()) library.FT_Init_FreeType = nullptr;
}

LoadedTable<CairoLibrary> load() {
    CairoLibrary library;
    {
        LoadedLibrary file(libraryName);
        QUILLFERN_CAIRO_FUNCTIONS(QUILLFERN_FIND_FUNCTION)
        if (!file.complete()) return LoadedTable<CairoLibrary>::of(file, library);
    }
    findFreetype(library);
    library.printerFont = openPrinterFont(library);
    return {library, {}};
}

}  // namespace

const CairoLibrary* cairo(std::string& problem) {
    static const LoadedTable<CairoLibrary> loaded = load();
    return loaded.give(problem);
}

}  // namespace quillfern
