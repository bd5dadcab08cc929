/*
 * Turns the way a run ended into text, in two forms that both ask recoveryNote about the unsaved
 * budget. endingNotes builds prefixed lines for standard error. endOfRunMessage passes each note
 * through sentence and then wrapped, so an added full stop counts towards the line width. Both
 * only return strings; showing them is left to the caller.
 */
#include "app/ending_notes.h"

#include <cstddef>

#include "console/cp437.h"

namespace quillfern {

namespace {

constexpr std::string_view prefix = "quillfern: ";

std::string utf8Of(const TextString& text) {
    std::string out;
    // The cast keeps codes from 128 up positive where char is signed: byte 0x82 must arrive as
    // 130, not -126.
    for (const char code : text) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(code)));
    return out;
}

// A note as a sentence: a capital first, a full stop last.
std::string sentence(std::string note) {
    if (note.empty()) return note;
    if (note.front() >= 'a' && note.front() <= 'z')
        note.front() = static_cast<char>(note.front() - 'a' + 'A');
    if (note.back() != '.') note += '.';
    return note;
}

// A message box does not wrap its text: lines of at most `width` characters, broken at blanks
// (a longer word, a path, stands on a line of its own).
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t wordLength = end - start;
        // The 1 counts the blank before the word: with 55 of 60 columns used, a word of 4 still
        // fits and one of 5 starts a new line.
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, start, wordLength);
        lineLength += wordLength;
        start = end + 1;
    }
    return out;
}

constexpr std::size_t messageWidth = 60;

}  // namespace

std::string endOfRunMessage(const ProgramEnding& ending, const std::string& printingNote,
                            const std::string& directory) {
    std::string message;
    for (const std::string& note : {recoveryNote(ending.recovery, directory), printingNote}) {
        if (note.empty()) continue;
        // Only between notes, so a single note gets no blank line above it.
        if (!message.empty()) message += "\n\n";
        message += wrapped(sentence(note), messageWidth);
    }
    return message;
}

std::string endingNotes(const ProgramEnding& ending, ReportRepeat repeat,
                        const std::string& directory) {
    std::string notes;
    if (repeat == ReportRepeat::repeat) {
        for (const TextString& line : ending.reportLines) {
            notes += std::string(prefix) + utf8Of(line) + "\n";
        }
    }
    const std::string recovery = recoveryNote(ending.recovery, directory);
    // Told even when the report lines are skipped.
    if (!recovery.empty()) notes += std::string(prefix) + recovery + "\n";
    return notes;
}

}  // namespace quillfern
