// Numbered run-time errors. Every failure of the program is raised as a `RunTimeError` carrying
// its code and the call site of the failing operation; nothing returns an error result. The main
// menu's trap and the fatal end are the only places that catch it (see termination.h), apart from
// the prompted line entry, which takes the conversion errors of a typed answer itself.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillfern {

// The place in the program at which a failing operation was called. Operations that can fail take
// one as their last argument, defaulted to their caller's position, and hand it to raiseError.
// (Our own type rather than std::source_location, which the fuzzing compiler lacks; the builtins
// in the default arguments are evaluated at the call, as the standard one's are.)
#if __has_builtin(__builtin_COLUMN)
#define QUILLFERN_CALL_COLUMN __builtin_COLUMN()
#else
#define QUILLFERN_CALL_COLUMN 0u  // g++ names a call by its file and line alone
#endif
class CallSite {
  public:
    static constexpr CallSite current(const char* file = __builtin_FILE(),
                                      const char* function = __builtin_FUNCTION(),
                                      unsigned line = __builtin_LINE(),
                                      unsigned column = QUILLFERN_CALL_COLUMN) noexcept {
        return CallSite(file, function, line, column);
    }
    constexpr CallSite() noexcept = default;

    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return column_; }

  private:
    constexpr CallSite(const char* file, const char* function, unsigned line,
                       unsigned column) noexcept
        : file_(file), function_(function), line_(line), column_(column) {}

    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
    unsigned column_ = 0;
};

// The numbered errors this program raises, by their numbers.
enum ErrorCode : int {
    illegalFunctionCall = 5,
    overflow = 6,
    outOfMemory = 7,
    typeMismatch = 13,
    outOfStringSpace = 14,
    deviceTimeout = 24,
    deviceFault = 25,
    outOfPaper = 27,
    fileNotFound = 53,
    fileAlreadyOpen = 55,
    deviceIoError = 57,
    fileAlreadyExists = 58,
    diskFull = 61,
    inputPastEndOfFile = 62,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    permissionDenied = 70,
    diskNotReady = 71,
    diskMediaError = 72,
    pathFileAccessError = 75,
    pathNotFound = 76,
    unprintableError = 255,
    // Internal errors of the run-time support, with codes of their own above the numbered ones.
    stringSpaceCorrupt = 1001,
    errorInExeFile = 1002,
    outOfStackSpace = 1003,
};

enum class ErrorKind {
    numbered,  // codes 1-255: the trap can catch it
    internal,  // the run-time support's own failures: always fatal
};

class RunTimeError : public std::runtime_error {
  public:
    RunTimeError(int code, ErrorKind kind, CallSite site);

    int code() const { return code_; }
    ErrorKind kind() const { return kind_; }
    const CallSite& site() const { return site_; }

  private:
    int code_;
    ErrorKind kind_;
    CallSite site_;
};

// Raises numbered error `code` (1-255) as failed at `site`.
[[noreturn]] void raiseError(int code, CallSite site = CallSite::current());

// Raises an internal error, which the trap never catches.
[[noreturn]] void raiseInternalError(int code, CallSite site = CallSite::current());

// The message of a code: the table's text, or "Unprintable error" for a number without one.
std::string errorMessage(int code);

// The location shown in a fatal report: two groups of four upper-case hexadecimal digits joined
// by ":", the first naming the source file, the second the position in it, so that different call
// sites give different locations.
std::string errorLocation(const CallSite& site);

}  // namespace quillfern
