/*
 * Reads a console's screen as text and passes it on to the golden comparison. The dump forms are
 * made from a capture of the cells, and rows are then cut out of the finished dump by line number;
 * screenRows alone asks the console for each row directly.
 */
#include "support/screen_text.h"

#include <sstream>

#include "platform/headless/screen_dump.h"
#include "support/golden.h"

namespace quillfern::testing {

std::string screenRows(const Console& console, int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) {
        std::string line = console.rowText(row);
        line.erase(line.find_last_not_of(' ') + 1);
        // The newline goes before each row but the first, so a literal to compare with has none at
        // its end.
        if (row > first) text += '\n';
        text += line;
    }
    return text;
}

std::string rowsOf(const std::string& snapshot, int first, int last) {
    std::istringstream lines(snapshot);
    std::string line;
    std::string rows;
    // Rows count from 1, so 2 to 3 gives the second and third lines; rows past the end of the
    // snapshot add nothing.
    for (int row = 1; std::getline(lines, line); ++row) {
        if (row >= first && row <= last) rows += line + '\n';
    }
    return rows;
}

std::string textRows(const Console& console, int first, int last) {
    return rowsOf(screenText(captureCells(console)), first, last);
}

std::string colourRows(const Console& console, int first, int last) {
    return rowsOf(colourText(captureCells(console)), first, last);
}

void expectScreenMatchesGolden(const Console& console, const std::string& relative) {
    // One capture feeds both dumps, so text and colours show the same moment.
    const ScreenCells cells = captureCells(console);
    expectSnapshotMatchesGolden(screenText(cells), colourText(cells), relative);
}

void expectSnapshotMatchesGolden(const std::string& text, const std::string& colours,
                                 const std::string& relative) {
    expectMatchesGolden(text, relative + ".screen.txt");
    expectMatchesGolden(colours, relative + ".colours.txt");
}

}  // namespace quillfern::testing
