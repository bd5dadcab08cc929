/*
 * Opens a shared library and resolves its functions by name, recording only the first failure.
 */
#include "platform/os/loaded_library.h"

#include <dlfcn.h>

namespace quillfern {

LoadedLibrary::LoadedLibrary(const char* fileName)
    : fileName_(fileName), handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {
    // Copied into the string at once, since a later dl call may overwrite dlerror's text.
    if (handle_ == nullptr) problem_ = dlerror();
}

void* LoadedLibrary::lookUp(const char* symbol) {
    if (handle_ == nullptr) return nullptr;
    void* found = dlsym(handle_, symbol);
    if (found == nullptr && problem_.empty()) {
        problem_ = std::string(fileName_) + " has no " + symbol;
    }
    return found;
}

}  // namespace quillfern
