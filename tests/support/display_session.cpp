/*
 * Runs shell commands for the display tests and turns the program's headless dumps into screens
 * that can be compared. headlessScreens writes the key script into a scratch directory, runs the
 * program there through runCommand, then reads back the text and colour dumps and cuts both into
 * blocks of 30 rows. Every path or option it puts on the command line goes through shellQuoted,
 * since the shell parses the whole string.
 */
#include "support/display_session.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillfern::testing {

std::string runCommand(const std::string& command, int* status) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string output;
    std::array<char, 4096> buffer;
    std::size_t count = 0;
    // Reads until the command closes its output, before pclose waits for it; closing earlier could
    // cut off a command that is still writing.
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), count);
    const int result = pclose(pipe);
    // A command that did not exit by itself, for example one killed by a signal, gives -1.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool toolAvailable(const std::string& tool) {
    int status = 0;
    runCommand("command -v " + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char character : text) {
        if (character == '\'') {
            // Nothing can be escaped inside single quotes, so the string is closed, an escaped
            // quote added and the string reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += character;
        }
    }
    return quoted + "'";
}

ScratchDirectory::ScratchDirectory() {
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/quillfern-display-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    runCommand("rm -rf " + shellQuoted(path_));
}

void ScratchDirectory::write(const std::string& name, const std::string& text) const {
    std::ofstream stream(file(name), std::ios::binary);
    stream << text;
}

std::string ScratchDirectory::read(const std::string& name) const {
    std::ifstream stream(file(name), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t index = 0; index < text.size();) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 1F,
        // leaving 3; the next byte adds 29, giving E9.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t offset = 1; offset < length && index + offset < text.size(); ++offset) {
            value = (value << 6) | (static_cast<unsigned char>(text[index + offset]) & 0x3F);
        }
        out += value;
        index += length;
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<DumpedScreen> headlessScreens(const ScratchDirectory& directory,
                                          const std::string& keys, const std::string& pngFile,
                                          const std::vector<std::string>& options) {
    directory.write("keys.txt", keys);
    std::string command =
        "cd " + shellQuoted(directory.path()) + " && " + shellQuoted(QUILLFERN_BINARY) +
        " --display=headless --keys=keys.txt --screen=screen.txt --colors=colours.txt"
        " --clock=2026-12-22T10:15:42.00";
    if (!pngFile.empty()) command += " --png=" + shellQuoted(pngFile);
    for (const std::string& option : options) command += " " + shellQuoted(option);
    runCommand(command + " >/dev/null 2>&1");
    const std::vector<std::string> text = linesOf(directory.read("screen.txt"));
    const std::vector<std::string> colours = linesOf(directory.read("colours.txt"));
    std::vector<DumpedScreen> screens;
    // Only blocks complete in both dumps count: 65 lines give two screens, and the last 5 are
    // dropped. Missing dumps read as empty and give no screens.
    for (std::size_t first = 0; first + 30 <= text.size() && first + 30 <= colours.size();
         first += 30) {
        DumpedScreen screen;
        for (std::size_t row = first; row < first + 30; ++row) {
            std::u32string line = decodeUtf8(text[row]);
            // Done after decoding, so that 80 counts characters and not bytes.
            line.resize(80, U' ');
            screen.rows.push_back(line);
            screen.colours.push_back(colours[row]);
        }
        screens.push_back(screen);
    }
    return screens;
}

}  // namespace quillfern::testing
