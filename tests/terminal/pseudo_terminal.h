// A program run on a pseudo-terminal of its own, every byte it sends the terminal kept, for the
// tests that look at exactly what the terminal back end sends (character sets, cursor shapes)
// where a terminal emulator would hide it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillfern::testing {

class PseudoTerminal {
  public:
    // Runs `argv` in `directory` with exactly `environment` on a terminal of `rows` x `columns`.
    PseudoTerminal(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& directory,
                   int rows = 30, int columns = 80);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void type(std::string_view bytes);
    // Reads until what was sent since `from` holds `marker`, or a generous time has passed.
    bool waitFor(std::string_view marker, std::size_t from = 0);
    // Reads until nothing more comes for a moment; returns what came.
    std::string settle();
    void signal(int number);
    // Reads until the program has ended; returns its wait status.
    int waitForExit();

    const std::string& output() const { return output_; }

  private:
    bool readSome(int milliseconds);

    pid_t child_ = -1;
    int terminal_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string output_;
};

}  // namespace quillfern::testing
