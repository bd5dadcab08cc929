// Helpers for the tests that drive the real program on a real display (tmux, Xvfb) and compare
// it with a headless run of the same keys: running commands, a scratch directory, and the
// headless dumps split into their screens; also for any test that reads a command's output.
#pragma once

#include <string>
#include <vector>

namespace quillfern::testing {

// Runs `command` with /bin/sh and returns its standard output; `status` gets its exit status.
std::string runCommand(const std::string& command, int* status = nullptr);

// Whether `tool` is on the PATH.
bool toolAvailable(const std::string& tool);

// Single quotes for the shell.
std::string shellQuoted(const std::string& text);

// The lines of `text`, each without its "\n".
std::vector<std::string> linesOf(const std::string& text);

// A directory of its own for one test, removed with everything in it at the end.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

  private:
    std::string path_;
};

// One screen of a headless dump: 30 rows of code points (padded with blanks to 80) and 30 rows of
// 80 colour marks ('0'-'f', or '.' for a blank cell).
struct DumpedScreen {
    std::vector<std::u32string> rows;
    std::vector<std::string> colours;
};

// Runs the program headless in `directory` with the key script `keys` and a standing clock;
// returns its snapshots, then its last screen. `pngFile`, when given, receives the last picture;
// `options` are added to the command line.
std::vector<DumpedScreen> headlessScreens(const ScratchDirectory& directory,
                                          const std::string& keys, const std::string& pngFile = "",
                                          const std::vector<std::string>& options = {});

// UTF-8 to code points.
std::u32string decodeUtf8(const std::string& text);

}  // namespace quillfern::testing
