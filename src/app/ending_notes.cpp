/*
 * Builds the text for standard error from a finished run: the report lines if they are to be
 * repeated, then the recovery note, which does not depend on that choice.
 */
#include "app/ending_notes.h"

#include "console/cp437.h"

namespace quillfern {

namespace {

constexpr std::string_view prefix = "quillfern: ";

std::string utf8Of(const TextString& text) {
    std::string out;
    // Plain char may be signed; the cast keeps codes from 128 up from turning negative.
    for (const char code : text) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(code)));
    return out;
}

}  // namespace

std::string endingNotes(const ProgramEnding& ending, ReportRepeat repeat,
                        const std::string& directory) {
    std::string notes;
    if (repeat == ReportRepeat::repeat) {
        for (const TextString& line : ending.reportLines) {
            notes += std::string(prefix) + utf8Of(line) + "\n";
        }
    }
    const std::string recovery = recoveryNote(ending.recovery, directory);
    if (!recovery.empty()) notes += std::string(prefix) + recovery + "\n";
    return notes;
}

}  // namespace quillfern
