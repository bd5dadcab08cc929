// Numbered run-time errors. Every failure of the program is raised as a `RunTimeError` carrying
// its code and the call site of the failing operation; nothing returns an error result. The main
// menu's trap and the fatal end are the only places that catch it (see termination.h), apart from
// the prompted line entry, which takes the conversion errors of a typed answer itself.
#pragma once

#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>

namespace quillfern {

// The place in the program at which a failing operation was called. Operations that can fail take
// one as their last argument, defaulted to their caller's position, and hand it to raiseError.
using CallSite = std::source_location;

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
