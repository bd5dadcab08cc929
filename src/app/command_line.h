// The program's command line: which display to use, the key script and the dumps of a headless
// run, a clock standing still, the redirected-console switch and the printer's destination.
// Parsing is a pure function so that the rules can be tested without starting the program; a
// bad command line is one line of explanation and exit status 2.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/host.h"

namespace quillfern {

enum class Display { automatic, headless, terminal, window };

struct CommandLine {
    Display display = Display::automatic;
    std::optional<std::string> keysFile;  // "-" for standard input
    std::optional<std::string> screenFile;
    std::optional<std::string> coloursFile;
    std::optional<std::string> pngFile;
    std::optional<ClockReading> clock;
    bool consoleRedirected = false;
    std::string printer;  // "" for the default printer
    bool help = false;
    bool version = false;
};

class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr int commandLineErrorStatus = 2;

// The options after the program's name; throws CommandLineError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string usageText();
// What --version prints: the version as the screens show it and the copyright line.
std::string versionText();

}  // namespace quillfern
