#include "console/run_time_error.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace quillfern {

namespace {

struct MessageEntry {
    int code;
    std::string_view text;
};

// The numbered messages. A number without an entry shows the text of 255.
constexpr std::array messageTable{
    MessageEntry{illegalFunctionCall, "Illegal function call"},
    MessageEntry{overflow, "Overflow"},
    MessageEntry{outOfMemory, "Out of memory"},
    MessageEntry{typeMismatch, "Type mismatch"},
    MessageEntry{outOfStringSpace, "Out of string space"},
    MessageEntry{deviceTimeout, "Device timeout"},
    MessageEntry{deviceFault, "Device fault"},
    MessageEntry{outOfPaper, "Out of paper"},
    MessageEntry{fileNotFound, "File not found"},
    MessageEntry{fileAlreadyOpen, "File already open"},
    MessageEntry{deviceIoError, "Device I/O error"},
    MessageEntry{fileAlreadyExists, "File already exists"},
    MessageEntry{diskFull, "Disk full"},
    MessageEntry{inputPastEndOfFile, "Input past end of file"},
    MessageEntry{tooManyFiles, "Too many files"},
    MessageEntry{deviceUnavailable, "Device unavailable"},
    MessageEntry{permissionDenied, "Permission denied"},
    MessageEntry{diskNotReady, "Disk not ready"},
    MessageEntry{diskMediaError, "Disk-media error"},
    MessageEntry{pathFileAccessError, "Path/File access error"},
    MessageEntry{pathNotFound, "Path not found"},
    MessageEntry{unprintableError, "Unprintable error"},
    // The run-time support's own failures, which the trap never catches.
    MessageEntry{stringSpaceCorrupt, "String space corrupt"},
    MessageEntry{errorInExeFile, "Error in EXE file"},
    MessageEntry{outOfStackSpace, "Out of stack space"},
};

// FNV-1a: a stable 16-bit name for a source file, so that a location reads the same in every run.
std::uint16_t fileTag(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

RunTimeError::RunTimeError(int code, ErrorKind kind, CallSite site)
    : std::runtime_error(errorMessage(code)), code_(code), kind_(kind), site_(site) {}

void raiseError(int code, CallSite site) {
    throw RunTimeError(code, ErrorKind::numbered, site);
}

void raiseInternalError(int code, CallSite site) {
    throw RunTimeError(code, ErrorKind::internal, site);
}

std::string errorMessage(int code) {
    for (const MessageEntry& entry : messageTable) {
        if (entry.code == code) return std::string(entry.text);
    }
    return errorMessage(unprintableError);
}

std::string errorLocation(const CallSite& site) {
    // The line and column of the call share the second group: columns above 15 fold into the
    // low bits, which still tells apart the call sites on one line that this program has.
    const auto offset = static_cast<std::uint16_t>((site.line() << 4) ^ (site.column() & 0xF));
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", fileTag(site.file_name()), offset);
    return text;
}

}  // namespace quillfern
