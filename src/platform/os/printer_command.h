// A program that takes the printout on its standard input: a print command the user named, or
// the system's print spooler. The job owns the child process and the writing end of its pipe;
// finishing it closes the pipe and waits for the program, whose failure is the printer's.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "console/run_time_error.h"

namespace quillfern {

// What the program's own output does: a command the user named writes where the user said; the
// spooler's receipts and complaints would only scribble over the screen.
enum class CommandOutput { inherited, discarded };

class CommandJob {
  public:
    // Starts `arguments` (the program's path first) with a pipe to its standard input. Raises
    // Device unavailable (68) when it cannot be started.
    CommandJob(const std::vector<std::string>& arguments, CommandOutput output, CallSite site);
    // Closes the pipe and waits for the program, without raising.
    ~CommandJob();
    CommandJob(const CommandJob&) = delete;
    CommandJob& operator=(const CommandJob&) = delete;

    // Raises the sorted error of a failed write; a program that has gone gives Device I/O
    // error (57).
    void send(unsigned char byte, CallSite site);
    // Closes the pipe and waits for the program; one that failed or was killed gives Device I/O
    // error (57), since what it was sent may not have been printed.
    void finish(CallSite site);

  private:
    // The program's wait status, or -1 when it could not be waited for.
    int closeAndWait();

    int pipe_ = -1;
    pid_t child_ = -1;
};

// What `arguments` (the program's path first) writes on its standard output, in the C locale so
// that the answer can be read; nothing when it cannot be started or does not succeed.
std::optional<std::string> commandOutput(const std::vector<std::string>& arguments);

// The full path of `program` on PATH, or "" when it is not there.
std::string findOnPath(const std::string& program);

}  // namespace quillfern
