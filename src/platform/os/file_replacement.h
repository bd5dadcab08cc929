// The one safe way the program puts a new content under a file's name: SAVE BUDGET's budget file,
// the recovery file and the PDF printout all go through it.
//
// The new content is written beside the file under a temporary name in the same directory,
// locked while it is written, flushed to the disk, and renamed over the old file only when it is
// complete; the directory is flushed after the rename. So a write that fails or is killed at any
// moment leaves the previous file or the new one, whole, and never a mixture. A replaced file
// keeps its permission bits, and its owner and group as far as the process may set them; a new
// one takes the mode of newFileMode (file_mode.h). A file that must not replace one already
// there (a recovery file) is put in place only under a name still free, however many writers
// race for it. The temporary files that writers killed part-way left behind, that are the
// user's own and that no running writer holds locked, are removed first.
//
// Only regular files are replaced: a directory, a device, a FIFO or a socket under the name is
// refused, and so is a file nobody may write. A symbolic link is followed and its target
// replaced, but only where the system's protection of sticky directories would follow it: a link
// that another user planted in a sticky directory anyone may write is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/run_time_error.h"

namespace quillfern {

// Whether the new file may take the place of one already under its name.
enum class ExistingFile { replace, keep };

// The steps at which a replacement can fail, for the caller to say which numbered error each
// refusal is: the file service and the PDF printer tell their failures apart differently.
enum class ReplacementStep {
    examine,  // the name looked at: not a regular file (EISDIR), read-only or a refused link
              // (EACCES), taken when it must be kept (EEXIST), or the system's own refusal
    create,   // the temporary file made, locked and given its mode
    write,    // the new content written
    finish,   // the new content flushed to the disk and closed
    place,    // the rename (EEXIST: the name was taken meanwhile and is kept)
};

// The numbered error for a refusal `errnoValue` at `step`.
using ReplacementErrors = int (*)(ReplacementStep step, int errnoValue);

// The file `path` finally stands for, its symbolic links followed (to a target that need not
// exist yet); nothing for a link the protection of sticky directories would not follow.
std::optional<std::string> followLinks(std::string path);

class FileReplacement {
  public:
    // Examines `path` and creates the locked temporary file beside it; raises
    // errors(step, errno) at `site` when either is refused.
    FileReplacement(const std::string& path, ExistingFile existing, ReplacementErrors errors,
                    CallSite site);
    // A replacement never committed leaves nothing of itself behind.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Writes all of `bytes`; a disk that takes none of them is full (ENOSPC).
    void write(std::string_view bytes, CallSite site);
    // Flushes the new content and puts it in place of the old file in one step.
    void commit(CallSite site);

  private:
    [[noreturn]] void fail(ReplacementStep step, int errnoValue, CallSite site) const;
    // Renames the temporary file to the target, or links it there when the target is kept: 0,
    // or the error number.
    int place();

    ExistingFile existing_;
    ReplacementErrors errors_;
    std::string targetPath_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    bool placed_ = false;
};

}  // namespace quillfern
