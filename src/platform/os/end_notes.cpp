/*
 * Collects distinct lines in one process-wide list and writes them in the order first added.
 * Clearing the list afterwards means a second write repeats nothing.
 */
#include "platform/os/end_notes.h"

#include <algorithm>
#include <vector>

#include "platform/os/standard_error.h"

namespace quillfern {

namespace {

std::vector<std::string>& endNotes() {
    static std::vector<std::string> notes;
    return notes;
}

}  // namespace

void addEndNote(const std::string& line) {
    std::vector<std::string>& notes = endNotes();
    if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
}

void writeEndNotes() {
    for (const std::string& line : endNotes()) writeNote(line);
    endNotes().clear();
}

}  // namespace quillfern
