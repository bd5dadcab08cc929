#include "platform/os/standard_error.h"

#include <cstdio>
#include <string>

#include "platform/os/visible_text.h"

namespace quillfern {

namespace {

void writeStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void writeNote(std::string_view message) {
    writeStandardError("quillfern: " + visibleText(message, environmentEncoding()) + "\n");
}

void writeNoteLines(std::string_view lines) {
    // Most runs end with nothing to say: the locale is read only for a note.
    if (lines.empty()) return;
    const TextEncoding encoding = environmentEncoding();
    std::string text;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        text += visibleText(lines.substr(0, end), encoding) + "\n";
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    writeStandardError(text);
}

}  // namespace quillfern
