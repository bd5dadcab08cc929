// A library the program opens itself when a display, a dump or a printout first needs it, rather
// than linking it into every start (SDL2, terminfo, libpng, cairo). One rule for all of them:
// every function looked up at once, so that a library lacking one is refused before anything is
// drawn rather than failing at the first call; the handle kept open for the rest of the run,
// since the functions are called until the end (and SDL and cairo cannot be unloaded safely);
// and what is wrong given as one line, for the caller to put in its start-up message or note.
#pragma once

#include <optional>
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

// A library's table of functions as its loader made it, once, at the first call: the table, or
// nothing and what was wrong, for the libraries whose absence refuses one thing (a dump, a
// printout, a compressed font) rather than the whole run.
template <typename Table>
struct LoadedTable {
    std::optional<Table> table;
    std::string problem;

    // The table whose functions were looked up in `file`, or nothing when one was missing.
    static LoadedTable of(const LoadedLibrary& file, const Table& found) {
        if (!file.complete()) return {std::nullopt, file.problem()};
        return {found, {}};
    }

    // The table, or null with the reason in `reason`.
    const Table* give(std::string& reason) const {
        reason = problem;
        return table ? &*table : nullptr;
    }
};

}  // namespace quillfern

// For the lists of function names each library's header keeps: looks `name` up in a
// LoadedLibrary called `file` into the member of the same name of `library`.
#define QUILLFERN_FIND_FUNCTION(name) file.find(library.name, #name);
