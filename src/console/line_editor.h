// The line editor behind editLine: the edit line of up to 255 characters, its cursor index and
// the insert flag, and the line's display on the screen. The line is shown from the cell where
// editing began and runs on across rows like any written text, so the editor keeps the cell of
// index 0 and moves it up whenever writing the line scrolled the text viewport; the screen cursor
// always stands on the cell of the cursor index.
#pragma once

#include <cstddef>

#include "console/console.h"
#include "console/text.h"

namespace quillfern {

enum class EditMode { overwrite, insert };

// What a key left the editor to do next.
enum class EditOutcome { carryOn, accepted, breakIn };

class LineEditor {
  public:
    // Starts an empty line in overwrite mode at the console's cursor.
    explicit LineEditor(Console& console);

    // Acts on one key as pollKey gives it.
    EditOutcome actOnKey(const TextString& key);
    // Puts the cursor behind the line's end, writing the rest of the line again on the way.
    void moveToEnd();

    const TextString& line() const { return line_; }
    EditMode mode() const { return mode_; }

  private:
    // Writes one character by the rule for characters: a full line refuses it with the bell.
    void writeCharacter(unsigned char code);
    void writeSpaces(std::size_t count);
    void deleteAt(std::size_t index);
    void truncateAt(std::size_t index);
    void moveTo(std::size_t index);

    // Writes the line again from `first` to its end, blanks the cells of a line that was
    // `previousLength` long, and puts the screen cursor back on the cursor index.
    void redisplayFrom(std::size_t first, std::size_t previousLength);
    void placeScreenCursor();
    CellPosition cellOf(std::size_t index) const;

    Console& console_;
    TextString line_;
    std::size_t cursor_ = 0;
    EditMode mode_ = EditMode::overwrite;
    CellPosition start_;  // the cell of index 0; its row may move up as the viewport scrolls
};

}  // namespace quillfern
