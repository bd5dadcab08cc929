// The settings a child program is started with by posix_spawn, given back however the start
// ends. The program ignores SIGPIPE and SIGXFSZ for itself and may block signals; a child starts
// ordinary, with both at their defaults and nothing blocked. Callers add their own file actions.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

namespace quillfern {

class SpawnSettings {
  public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t noneBlocked;
        sigemptyset(&noneBlocked);
        posix_spawnattr_setsigmask(&attributes, &noneBlocked);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // Closes, in the child, every descriptor above standard error: added after the caller's own
    // actions, so that the child gets its three streams and nothing else of the program's (a
    // library's descriptor that is not close-on-exec included).
    void closeTheRest() { posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1); }
    // Starts the child as the leader of a process group of its own, so that everything it starts
    // can be ended with it. Only for a child that never reads the terminal: a group that is not
    // the terminal's foreground one is stopped when it does.
    void ownProcessGroup() {
        posix_spawnattr_setpgroup(&attributes, 0);
        short flags = 0;
        posix_spawnattr_getflags(&attributes, &flags);
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
    }

    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace quillfern
