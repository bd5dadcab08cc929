// cairo, loaded when the first PDF is printed rather than linked into the program: cairo brings
// fontconfig, FreeType and the X11 libraries with it, which every start and every test program
// would otherwise load for nothing. Only the functions the PDF printer calls are looked up;
// cairo's and FreeType's headers give their types.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace quillfern {

#define QUILLFERN_CAIRO_FUNCTIONS(use)                                                         \
    use(cairo_pdf_surface_create_for_stream) use(cairo_pdf_surface_set_metadata)               \
        use(cairo_surface_finish) use(cairo_surface_status) use(cairo_surface_destroy)         \
            use(cairo_create) use(cairo_destroy) use(cairo_status) use(cairo_select_font_face) \
                use(cairo_set_font_face) use(cairo_ft_font_face_create_for_ft_face)            \
                    use(cairo_set_font_size) use(cairo_font_extents) use(cairo_text_extents)   \
                        use(cairo_move_to) use(cairo_show_text) use(cairo_show_page)           \
                            use(cairo_text_path) use(cairo_fill)

#define QUILLFERN_FREETYPE_FUNCTIONS(use) use(FT_Init_FreeType) use(FT_New_Face)

// The monospace font the printout is drawn in, from fonts-dejavu-core: it has a glyph for every
// code page 437 character.
inline constexpr const char* printerFontFamily = "DejaVu Sans Mono";
inline constexpr const char* printerFontFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct CairoLibrary {
#define QUILLFERN_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_CAIRO_FUNCTIONS(QUILLFERN_CAIRO_MEMBER)
    QUILLFERN_FREETYPE_FUNCTIONS(QUILLFERN_CAIRO_MEMBER)
#undef QUILLFERN_CAIRO_MEMBER
    // The printer's font read straight from its file, kept for the run; null when the file is
    // not there, and fontconfig is asked for the family instead. Asking fontconfig costs its
    // start (reading its configuration and caches), tens of milliseconds that the file spares.
    cairo_font_face_t* printerFont = nullptr;
};

// The loaded library, or null when cairo is missing, with the reason in `problem`. Loaded once;
// later calls give the same answer.
const CairoLibrary* cairo(std::string& problem);

}  // namespace quillfern
