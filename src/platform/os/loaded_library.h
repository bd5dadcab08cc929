// A library the program opens itself when a display, a dump or a printout first needs it, rather
// than linking it into every start (SDL2, terminfo, libpng, cairo). One rule for all of them:
// every function looked up at once, so that a library lacking one is refused before anything is
// drawn rather than failing at the first call; the handle kept open for the rest of the run,
// since the functions are called until the end (and SDL and cairo cannot be unloaded safely);
// and what is wrong given as one line, for the caller to put in its start-up message or note.
#pragma once

#include <string>

namespace quillfern {

class LoadedLibrary {
  public:
    // Opens the library of this file name (its soname, as the runtime package installs it).
    explicit LoadedLibrary(const char* fileName);

    // Sets `function` to the library's function `symbol`; a missing one leaves it null and is
    // the problem, unless an earlier one already is.
    template <typename Function>
    void find(Function& function, const char* symbol) {
        function = reinterpret_cast<Function>(lookUp(symbol));
    }

    // Whether the library was opened and had every function asked for so far.
    bool complete() const { return problem_.empty(); }
    // What was wrong, first thing first: the loader's reason, or "NAME has no FUNCTION".
    const std::string& problem() const { return problem_; }

  private:
    void* lookUp(const char* symbol);

    const char* fileName_;
    void* handle_;
    std::string problem_;
};

}  // namespace quillfern

// For the lists of function names each library's header keeps: looks `name` up in a
// LoadedLibrary called `file` into the member of the same name of `library`.
#define QUILLFERN_FIND_FUNCTION(name) file.find(library.name, #name);
