// cairo, loaded when the first PDF is printed rather than linked into the program: cairo brings
// fontconfig, FreeType and the X11 libraries with it, which every start and every test program
// would otherwise load for nothing. Only the functions the PDF printer calls are looked up;
// cairo's headers give their types.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace quillfern {

#define QUILLFERN_CAIRO_FUNCTIONS(use)                                                         \
    use(cairo_pdf_surface_create_for_stream) use(cairo_pdf_surface_set_metadata)               \
        use(cairo_surface_finish) use(cairo_surface_status) use(cairo_surface_destroy)         \
            use(cairo_create) use(cairo_destroy) use(cairo_status) use(cairo_select_font_face) \
                use(cairo_set_font_size) use(cairo_font_extents) use(cairo_text_extents)       \
                    use(cairo_move_to) use(cairo_show_text) use(cairo_show_page)               \
                        use(cairo_text_path) use(cairo_fill)

struct CairoLibrary {
#define QUILLFERN_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_CAIRO_FUNCTIONS(QUILLFERN_CAIRO_MEMBER)
#undef QUILLFERN_CAIRO_MEMBER
};

// The loaded library, or null when cairo is missing, with the reason in `problem`. Loaded once;
// later calls give the same answer.
const CairoLibrary* cairo(std::string& problem);

}  // namespace quillfern
