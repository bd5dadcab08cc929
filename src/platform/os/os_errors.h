// The one table by which the operating system's refusals (errno values) become the program's
// numbered errors, for every file the program opens, reads, writes or closes. Each failing call
// says what it was doing, because the same refusal means different things: a missing name is a
// missing file when reading and a missing directory when creating.
#pragma once

namespace quillfern {

enum class FileOperation { openForReading, openForWriting, read, write, close };

// The numbered error for a file operation that failed with `errnoValue`: missing file 53, access
// refused 75, write-protected 70, disk full 61, no free handle, a full directory or no quota left
// when creating 67 (no free handle when reading: 53), missing directory 76, lack of memory 7,
// anything else 57 ("Device I/O error").
int fileErrorFor(int errnoValue, FileOperation operation);

}  // namespace quillfern
