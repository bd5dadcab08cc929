/*
 * Turns the program's arguments into a CommandLine and builds the version and usage texts. Two
 * tables describe the long options, one for those that take a value and one for flags; the parser
 * resolves each written name against both and lets the matching entry change the line being
 * filled. Arguments apply from left to right, so a later value replaces an earlier one, and rules
 * that span options wait until the last argument is read. Whatever is refused leaves as a
 * CommandLineError, so a caller never receives a half-filled line.
 */
#include "app/command_line.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "app/installed_help.h"
#include "platform/os/clock.h"

namespace quillfern {

namespace {

// `take` stores the value in its own field of the line, converting it first if need be, so options
// with fields of different types can share one table.
struct ValueOption {
    std::string_view name;
    std::function<void(CommandLine&, const std::string&)> take;
};

// Refuses an empty value, as in `--keys=`, so a field set here holds a name of at least one
// character. `option` is the full name, so the message shows it even when a shortened form was
// typed.
void setFile(std::optional<std::string>& field, std::string_view option, const std::string& value) {
    if (value.empty()) throw CommandLineError(std::string(option) + " needs a file name");
    field = value;
}

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. An entry here is enough for parsing and shortening; the usage text and the
// list of headless options are kept separately.
const std::vector<ValueOption>& valueOptions() {
    static const std::vector<ValueOption> options{
        {"--display",
         [](CommandLine& line, const std::string& value) {
             // The kinds are compared whole and by case: `--disp=terminal` works, `--display=term`
             // does not.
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
             // Text that gives no moment leaves the field empty, which the next test turns into an
             // error.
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

// The options that take no value, and what each sets.
struct FlagOption {
    std::string_view name;
    // Points to the bool to set, so a flag needs no function of its own.
    bool CommandLine::*field;
};

constexpr FlagOption flagOptions[] = {
    {"--help", &CommandLine::help},
    {"--version", &CommandLine::version},
    {"--console-redirected", &CommandLine::consoleRedirected},
};

// The long option `written` names: itself, or the one option it is the start of. A start that
// fits several is refused, so that an option added later never changes what a line means
// without saying so.
std::string_view resolveLongOption(std::string_view written) {
    // Names from both tables are gathered, so a start shared by a flag and a value option counts
    // as ambiguous: `--co` fits --console-redirected and --colors, while `--cl` fits only --clock.
    std::vector<std::string_view> names;
    for (const FlagOption& option : flagOptions) names.push_back(option.name);
    for (const ValueOption& option : valueOptions()) names.push_back(option.name);
    std::vector<std::string_view> starts;
    for (const std::string_view name : names) {
        // A full name wins at once, even if it is also the start of a longer one.
        if (name == written) return name;
        // The length test keeps a bare `--` from fitting every option; it ends as unknown instead.
        if (written.size() > 2 && name.starts_with(written)) starts.push_back(name);
    }
    if (starts.size() == 1) return starts.front();
    if (starts.empty()) return {};
    std::string list;
    for (const std::string_view name : starts)
        list += (list.empty() ? "" : ", ") + std::string(name);
    throw CommandLineError("option \"" + std::string(written) + "\" is ambiguous: " + list);
}

}  // namespace

// `arguments` must not include the program's own name: there are no positional arguments, so any
// word that is not an option is refused.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Short options are matched whole, so `-hV` is unknown. Help is only recorded here; the
        // arguments after it are still checked.
        if (argument == "-h") {
            line.help = true;
            continue;
        }
        if (argument == "-V") {
            line.version = true;
            continue;
        }
        // The first sign splits the argument, so `--printer=a=b` has the value `a=b`. Without a
        // sign, `equals` is npos and the whole argument is the name.
        const std::size_t equals = argument.find('=');
        const std::string_view written = std::string_view(argument).substr(0, equals);
        const std::string_view name =
            written.starts_with("--") ? resolveLongOption(written) : std::string_view{};
        if (name.empty())
            throw CommandLineError("unknown option \"" + argument + "\" (see --help)");
        if (const auto flag = std::ranges::find(flagOptions, name, &FlagOption::name);
            flag != std::end(flagOptions)) {
            // Tests for the sign, not the value, so `--help=` is refused too.
            if (equals != std::string::npos) {
                throw CommandLineError(std::string(name) + " takes no value");
            }
            line.*flag->field = true;
            continue;
        }
        // The search cannot fail: a resolved name comes from one of the two tables, and the flags
        // were ruled out above.
        const ValueOption& option = *std::ranges::find(valueOptions(), name, &ValueOption::name);
        // The value follows the sign, or is the next argument, whatever it looks like.
        if (equals != std::string::npos) {
            option.take(line, argument.substr(equals + 1));
        } else if (index + 1 < arguments.size()) {
            // Advancing the index consumes the value, so `--keys --help` names a file called
            // `--help` and asks for no help.
            option.take(line, arguments[++index]);
        } else {
            throw CommandLineError(std::string(name) + " needs a value: " + std::string(name) +
                                   "=... or " + std::string(name) + " ...");
        }
    }
    // A terminal or a window is driven by a person: a script, dumps and a standing clock would
    // only be ignored there.
    if (line.display != Display::headless) {
        // Checked after the loop, so `--keys=FILE` may stand before `--display=headless`. If
        // several are given, the first in this table is the one reported.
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

std::string versionText() {
    // QUILLFERN_RELEASE has to be a string literal, since it is joined to its neighbours at
    // compile time.
    return "Quillfern Personal Finance v" QUILLFERN_RELEASE
           "\n"
           "Copyright (C) 2002 Quillfern Software\n"
           "This is free software under the MIT licence; there is NO WARRANTY.\n";
}

namespace {

// The installed help's places, one to a line, as the usage names them.
std::string helpLocations() {
    std::string lines;
    for (const std::string& path : installedHelpFiles()) lines += "  " + path + "\n";
    return lines;
}

}  // namespace

// Every line fits a terminal of 80 columns without reaching its last column, where many
// terminals wrap; only the installed help's places are printed whole, however long.
std::string usageText() {
    // The std::string from helpLocations() in the middle is what lets + join the literals on
    // either side.
    return "usage: quillfern [--display=headless|terminal|window] [--keys=FILE]\n"
           "                 [--screen=FILE] [--colors=FILE] [--png=FILE]\n"
           "                 [--clock=YYYY-MM-DDTHH:MM:SS.hh] [--console-redirected]\n"
           "                 [--printer=DEST] [-h|--help] [-V|--version]\n"
           "\n"
           "A weekly budget worksheet for the keyboard. BUDGET.DAT is looked up in the\n"
           "current directory. HELP shows READAT.TXT from the current directory, else the\n"
           "copy installed with the program:\n" +
           helpLocations() +
           "\n"
           "  --display=KIND        where the screen is shown: headless (no display; driven\n"
           "                        by --keys), terminal or window\n"
           "  --keys=FILE           a key script driving the run (- for standard input);\n"
           "                        the run ends with status 3 when the program needs a key\n"
           "                        it lacks\n"
           "  --screen=FILE         writes each {snap} and the last screen as 30 lines of\n"
           "                        text\n"
           "  --colors=FILE         the same snapshots as colour digits, . for a blank cell\n"
           "  --png=FILE            writes the last screen as a 640x480 PNG\n"
           "  --clock=MOMENT        the clock starts at MOMENT and stands still\n"
           "  --console-redirected  a fatal report goes to standard output and no key is\n"
           "                        awaited\n"
           "  --printer=DEST        where printing goes: a path, a PDF document (a path\n"
           "                        ending in .pdf), or |COMMAND to pipe to a command; by\n"
           "                        default /dev/lp0, else the print spooler, else\n"
           "                        BUDGET.PDF\n"
           "  -h, --help            prints this text\n"
           "  -V, --version         prints the version\n"
           "\n"
           "A value may also follow its option as the next argument (--display terminal),\n"
           "and a long option may be shortened to any start that no other option shares\n"
           "(--disp). --keys, --screen, --colors, --png, --clock and --console-redirected\n"
           "are for --display=headless.\n";
}

}  // namespace quillfern
