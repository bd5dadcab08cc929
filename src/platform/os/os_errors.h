// The one table by which the operating system's refusals (errno values) become the program's
// numbered errors: for every file the program opens, reads, writes or closes, for a write to a
// printer destination, and for starting a process. Each failing call says what it was doing,
// because the same refusal means different things: a missing name is a missing file when reading
// and a missing directory when creating; "no space" is a full disk for a file and the paper
// running out for a printer; a device that would block is a locked file but a printer not ready.
#pragma once

namespace quillfern {

enum class FileOperation { openForReading, openForWriting, read, write, close };

// The numbered error for a file operation that failed with `errnoValue`: missing file 53, access
// refused 75, write-protected 70, disk full 61, no free handle, a full directory or no quota left
// when creating 67 (no free handle when reading: 53), missing directory 76, lack of memory 7,
// anything else 57 ("Device I/O error").
int fileErrorFor(int errnoValue, FileOperation operation);

// The numbered error for a write to a printer destination that failed with `errnoValue`: not
// ready 24 (busy, off line, timed out), out of paper 27, no device to write to 68, anything else
// 57 (the transfer itself failed, a reader of a pipe gone among them).
int printerWriteErrorFor(int errnoValue);

// The numbered error for a process that could not be started: lack of memory or of processes 7,
// anything else 5 ("Illegal function call").
int processStartErrorFor(int errnoValue);

}  // namespace quillfern
