// zlib, loaded when a gzip-compressed console font is first read rather than linked into the
// program: a headless run that writes no picture reads no font, and every such start would map
// and relocate zlib for nothing. Only the functions the font reader calls are looked up; zlib's
// header gives their types.
#pragma once

#include <zlib.h>

#include <string>

namespace quillfern {

#define QUILLFERN_ZLIB_FUNCTIONS(use) use(inflateInit2_) use(inflate) use(inflateEnd)

struct ZlibLibrary {
#define QUILLFERN_ZLIB_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_ZLIB_FUNCTIONS(QUILLFERN_ZLIB_MEMBER)
#undef QUILLFERN_ZLIB_MEMBER
};

// The loaded library, or null when zlib is missing, with the reason in `problem`. Loaded once;
// later calls give the same answer.
const ZlibLibrary* zlib(std::string& problem);

}  // namespace quillfern
