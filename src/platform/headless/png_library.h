// libpng, loaded when the first PNG dump is written rather than linked into the program: only a
// run given --png writes one, and every other start would load libpng for nothing. Only the
// functions the dump calls are looked up; libpng's header gives their types.
#pragma once

#include <png.h>

#include <string>

namespace quillfern {

#define QUILLFERN_PNG_FUNCTIONS(use)                                                       \
    use(png_create_write_struct) use(png_create_info_struct) use(png_destroy_write_struct) \
        use(png_set_longjmp_fn) use(png_init_io) use(png_set_IHDR) use(png_set_PLTE)       \
            use(png_write_info) use(png_write_row) use(png_write_end)

struct PngLibrary {
#define QUILLFERN_PNG_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_PNG_FUNCTIONS(QUILLFERN_PNG_MEMBER)
#undef QUILLFERN_PNG_MEMBER
};

// The loaded library, or null when libpng is missing, with the reason in `problem`. Loaded once;
// later calls give the same answer.
const PngLibrary* png(std::string& problem);

}  // namespace quillfern
