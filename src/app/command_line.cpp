#include "app/command_line.h"

#include <functional>
#include <string_view>
#include <utility>

#include "platform/headless/key_script.h"

namespace quillfern {

namespace {

struct ValueOption {
    std::string_view name;
    std::function<void(CommandLine&, const std::string&)> take;
};

void setFile(std::optional<std::string>& field, std::string_view option, const std::string& value) {
    if (value.empty()) throw CommandLineError(std::string(option) + " needs a file name");
    field = value;
}

const std::vector<ValueOption>& valueOptions() {
    static const std::vector<ValueOption> options{
        {"--display",
         [](CommandLine& line, const std::string& value) {
             if (value == "headless") {
                 line.display = Display::headless;
             } else if (value == "terminal") {
                 line.display = Display::terminal;
             } else if (value == "window") {
                 line.display = Display::window;
             } else {
                 throw CommandLineError("--display must be headless, terminal or window, not \"" +
                                        value + "\"");
             }
         }},
        {"--keys", [](CommandLine& line,
                      const std::string& value) { setFile(line.keysFile, "--keys", value); }},
        {"--screen", [](CommandLine& line,
                        const std::string& value) { setFile(line.screenFile, "--screen", value); }},
        {"--colors",
         [](CommandLine& line, const std::string& value) {
             setFile(line.coloursFile, "--colors", value);
         }},
        {"--png", [](CommandLine& line,
                     const std::string& value) { setFile(line.pngFile, "--png", value); }},
        {"--clock",
         [](CommandLine& line, const std::string& value) {
             line.clock = parseClockText(value);
             if (!line.clock) {
                 throw CommandLineError("--clock needs a moment YYYY-MM-DDTHH:MM:SS.hh, not \"" +
                                        value + "\"");
             }
         }},
        {"--printer", [](CommandLine& line, const std::string& value) { line.printer = value; }},
    };
    return options;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--help") {
            line.help = true;
            continue;
        }
        if (argument == "--version") {
            line.version = true;
            continue;
        }
        if (argument == "--console-redirected") {
            line.consoleRedirected = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        bool known = false;
        for (const ValueOption& option : valueOptions()) {
            if (option.name != name) continue;
            if (equals == std::string::npos) {
                throw CommandLineError(std::string(name) + " needs a value: " + std::string(name) +
                                       "=...");
            }
            option.take(line, argument.substr(equals + 1));
            known = true;
        }
        if (!known) throw CommandLineError("unknown option \"" + argument + "\" (see --help)");
    }
    // A terminal or a window is driven by a person: a script, dumps and a standing clock would
    // only be ignored there.
    if (line.display != Display::headless) {
        const std::pair<bool, const char*> headlessOnly[] = {
            {line.keysFile.has_value(), "--keys"},
            {line.screenFile.has_value(), "--screen"},
            {line.coloursFile.has_value(), "--colors"},
            {line.pngFile.has_value(), "--png"},
            {line.clock.has_value(), "--clock"},
            {line.consoleRedirected, "--console-redirected"},
        };
        for (const auto& [given, option] : headlessOnly) {
            if (given) {
                throw CommandLineError(std::string(option) +
                                       " is for headless runs: add --display=headless");
            }
        }
    }
    return line;
}

std::string usageText() {
    return "usage: quillfern [--display=headless|terminal|window] [--keys=FILE] [--screen=FILE]\n"
           "                 [--colors=FILE] [--png=FILE] [--clock=YYYY-MM-DDTHH:MM:SS.hh]\n"
           "                 [--console-redirected] [--printer=DEST] [--help] [--version]\n"
           "\n"
           "A weekly budget worksheet for the keyboard. BUDGET.DAT and READAT.TXT are looked up\n"
           "in the current directory.\n"
           "\n"
           "  --display=KIND         where the screen is shown: headless (no display; driven by\n"
           "                         --keys), terminal or window\n"
           "  --keys=FILE            a key script driving the run (- for standard input); the run\n"
           "                         ends with status 3 when the program needs a key it lacks\n"
           "  --screen=FILE          writes each {snap} and the last screen as 30 lines of text\n"
           "  --colors=FILE          the same snapshots as colour digits, . for a blank cell\n"
           "  --png=FILE             writes the last screen as a 640x480 PNG\n"
           "  --clock=MOMENT         the clock starts at MOMENT and stands still\n"
           "  --console-redirected   a fatal report goes to standard output and no key is awaited\n"
           "  --printer=DEST         where printing goes: a path, or |COMMAND to pipe to a "
           "command\n"
           "  --help                 prints this text\n"
           "  --version              prints the version\n"
           "\n"
           "--keys, --screen, --colors, --png, --clock and --console-redirected are for\n"
           "--display=headless.\n";
}

}  // namespace quillfern
