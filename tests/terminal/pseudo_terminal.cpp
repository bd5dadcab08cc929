/*
 * Starts a program as the child of forkpty and keeps the controlling side of its terminal, writing
 * keys to it and reading the program's output from it. Output is collected only while a caller
 * reads: readSome appends to output_, and waitFor, settle and waitForExit loop around it. ended_
 * means the child has been reaped, after which its process id may belong to another process and
 * must not be signalled or waited for.
 */
#include "terminal/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace quillfern::testing {

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::string& directory, int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    child_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (child_ < 0) throw std::runtime_error("forkpty failed");
    if (child_ == 0) {
        // These pointers borrow the caller's strings, which the forked copy keeps until execve
        // replaces it.
        std::vector<char*> arguments, variables;
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        for (const std::string& variable : environment)
            variables.push_back(const_cast<char*>(variable.c_str()));
        arguments.push_back(nullptr);
        variables.push_back(nullptr);
        // _exit skips the exit handlers and unflushed buffers copied from the test process.
        if (chdir(directory.c_str()) != 0) _exit(127);
        // execve does not search PATH, and a relative program path is resolved after the chdir.
        execve(arguments[0], arguments.data(), variables.data());
        _exit(127);
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (!ended_) {
        kill(child_, SIGKILL);
        waitpid(child_, &status_, 0);
    }
    close(terminal_);
}

void PseudoTerminal::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(terminal_, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool PseudoTerminal::readSome(int milliseconds) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return false;
    char buffer[65536];
    const ssize_t count = read(terminal_, buffer, sizeof buffer);
    // Once the program has gone a pseudo-terminal answers a read with an error.
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool PseudoTerminal::waitFor(std::string_view marker, std::size_t from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Searching all of the text from `from` again finds a marker split between two reads.
    while (output_.find(marker, from) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        readSome(20);
    }
    return true;
}

std::string PseudoTerminal::settle() {
    const std::size_t from = output_.size();
    // Each chunk that arrives starts a new 200 ms wait.
    while (readSome(200)) {
    }
    return output_.substr(from);
}

void PseudoTerminal::signal(int number) {
    if (!ended_) kill(child_, number);
}

int PseudoTerminal::waitForExit() {
    if (ended_) return status_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        readSome(20);
        if (waitpid(child_, &status_, WNOHANG) == child_) {
            ended_ = true;
            // Bytes sent just before the exit can still be queued.
            while (readSome(0)) {
            }
            // This is the raw wait status: exit code 2 comes back as 512.
            return status_;
        }
    }
    // The child still runs and ended_ stays false, so the destructor kills it.
    return -1;
}

}  // namespace quillfern::testing
