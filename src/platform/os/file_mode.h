// The permission bits of the files the program creates. A budget kept private stays private: a
// new file (the recovery file, the PDF printout, the printer's output file) takes the permission
// bits of BUDGET.DAT in the current directory when there is one, so that a 0600 budget never
// leaves a copy of itself that other users may read. Without one, the process's umask decides,
// as it does for any program. The owner may always read and write what the program made for it.
#pragma once

#include <sys/types.h>

#include <string>

namespace quillfern {

// The mode for a file the program creates: BUDGET.DAT's read and write bits for the group and
// others, with read and write for the owner; with no BUDGET.DAT, what the umask leaves of
// rw-rw-rw-.
mode_t newFileMode();

// Opens `path` with `flags` (O_WRONLY and the like), making it when it is missing: a file made
// here has exactly newFileMode(), whatever the umask takes from it; one already there, or made by
// another program in the moment between, is opened as it is. The descriptor, or -1 with errno.
int openOrCreate(const std::string& path, int flags);

}  // namespace quillfern
