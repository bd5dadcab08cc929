// A program that takes the printout on its standard input: a print command the user named, or
// the system's print spooler. The job owns the child process and the writing end of its pipe;
// finishing it closes the pipe and waits for the program, whose failure is the printer's. The
// program's standard output and error are never the terminal, which the display owns: what it
// prints is dropped, and the last line of its complaints is kept for a note on standard error at
// the end of the run when it failed. The program runs as the leader of a process group of its own,
// which a signal that ends the program ends whole.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "console/run_time_error.h"
#include "platform/os/printer_descriptor.h"

namespace quillfern {

class CommandJob {
  public:
    // Starts `arguments` (the program's path first) with a pipe to its standard input;
    // `description` names it in the note. Raises Device unavailable (68) when it cannot be
    // started.
    CommandJob(const std::vector<std::string>& arguments, std::string description, CallSite site);
    // Closes the pipe and waits for the program, without raising.
    ~CommandJob();
    CommandJob(const CommandJob&) = delete;
    CommandJob& operator=(const CommandJob&) = delete;

    // Writes the bytes held to the program's input, taking its complaints while the pipe is
    // full: 0, or the error number of the write that failed (a program that has gone gives
    // EPIPE), with bytes.lost() the bytes that did not go out.
    int write(HeldBytes& bytes);
    // Closes the pipe and waits for the program; one that failed or was killed gives Device I/O
    // error (57), since what it was sent may not have been printed.
    void finish(CallSite site);

  private:
    // Waits until the pipe takes bytes, taking the program's complaints meanwhile.
    void awaitRoom();
    // Takes what the program has written to its standard error, keeping the last line.
    void takeErrors();
    // Closes the pipe and waits for the program: whether it succeeded. A failure is noted for the
    // end of the run.
    bool closeAndWait();

    std::string description_;
    int pipe_ = -1;
    int errors_ = -1;  // the reading end of the program's standard error
    pid_t child_ = -1;
    std::string partialLine_;
    std::string lastErrorLine_;
};

// What `arguments` (the program's path first) writes on its standard output, in the C locale so
// that the answer can be read; nothing when it cannot be started or does not succeed.
std::optional<std::string> commandOutput(const std::vector<std::string>& arguments);

// The full path of `program` on PATH, or "" when it is not there.
std::string findOnPath(const std::string& program);

}  // namespace quillfern
