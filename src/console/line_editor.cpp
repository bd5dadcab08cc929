#include "console/line_editor.h"

#include <algorithm>

#include "console/keys.h"
#include "console/prompted_entry.h"
#include "console/termination.h"

namespace quillfern {

namespace {

// What a key does in the editor. Control codes and extended keys that share a meaning map to the
// same action, so the arrows, Home, End, Ins and Del and their Ctrl variants act alike.
enum class EditAction {
    writeCharacter,
    accept,
    deleteBefore,
    deleteUnder,
    moveLeft,
    moveRight,
    moveHome,
    moveEnd,
    wordLeft,
    wordRight,
    eraseToEnd,
    eraseLine,
    tab,
    toggleInsert,
    nothing,  // Ctrl+J: no change, but insert mode ends as on the moves
    breakIn,
    bell,
    ignore,
};

bool isAltLetterOrDigit(unsigned char scanCode) {
    return (scanCode >= keys::altQ && scanCode <= keys::altP) ||
           (scanCode >= keys::altA && scanCode <= keys::altL) ||
           (scanCode >= keys::altZ && scanCode <= keys::altM) ||
           (scanCode >= keys::alt1 && scanCode <= keys::alt0);
}

bool isShiftedFunctionKey(unsigned char scanCode) {
    return (scanCode >= keys::shiftF1 && scanCode < keys::ctrlF1) || scanCode == keys::shiftF11 ||
           scanCode == keys::shiftF12;
}

EditAction actionOfExtendedKey(unsigned char scanCode) {
    switch (scanCode) {
        case keys::left:
            return EditAction::moveLeft;
        case keys::right:
            return EditAction::moveRight;
        case keys::home:
            return EditAction::moveHome;
        case keys::end:
            return EditAction::moveEnd;
        case keys::ctrlLeft:
            return EditAction::wordLeft;
        case keys::ctrlRight:
            return EditAction::wordRight;
        case keys::ctrlEnd:
            return EditAction::eraseToEnd;
        case keys::insert:
            return EditAction::toggleInsert;
        case keys::del:
            return EditAction::deleteUnder;
        case keys::up:
        case keys::down:
        case keys::pageUp:
        case keys::pageDown:
        case keys::ctrlHome:
        case keys::ctrlPageUp:
        case keys::ctrlPageDown:
        case keys::shiftTab:
            return EditAction::bell;
        default:
            break;
    }
    if (isAltLetterOrDigit(scanCode) || isShiftedFunctionKey(scanCode)) return EditAction::bell;
    // The function keys, their Ctrl and Alt variants, and whatever else a keyboard sends.
    return EditAction::ignore;
}

EditAction actionOfCode(unsigned char code) {
    if (code >= 32) return EditAction::writeCharacter;
    switch (code) {
        case 2:
            return EditAction::wordLeft;
        case 3:
            return EditAction::breakIn;
        case 5:
            return EditAction::eraseToEnd;
        case 6:
            return EditAction::wordRight;
        case 7:
        case 12:
        case 30:
        case 31:
            return EditAction::bell;
        case keys::backspace:
            return EditAction::deleteBefore;
        case keys::tab:
            return EditAction::tab;
        case 10:
            return EditAction::nothing;
        case 11:
            return EditAction::moveHome;
        case keys::enter:
            return EditAction::accept;
        case 14:
            return EditAction::moveEnd;
        case 18:
            return EditAction::toggleInsert;
        case 21:
        case keys::escape:
            return EditAction::eraseLine;
        case 28:
            return EditAction::moveRight;
        case 29:
            return EditAction::moveLeft;
        // Code 0 comes only from a special key combination, and Ctrl+T would switch a row of
        // function-key labels the program never defines: both are ignored.
        case 0:
        case 20:
            return EditAction::ignore;
        default:
            return EditAction::writeCharacter;  // 1, 4, 15-17, 19, 22-26: kept as glyphs
    }
}

EditAction actionOf(const TextString& key) {
    if (key.size() == 2 && key[0] == '\0') return actionOfExtendedKey(keys::scanCodeOf(key));
    if (key.size() != 1) return EditAction::ignore;
    return actionOfCode(static_cast<unsigned char>(key[0]));
}

bool isWordCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9');
}

// The line index `index` cells after the start, as a screen cell; rows count on past the
// viewport's bottom, so a cell may lie below row 29 until the text is written and scrolls.
CellPosition cellAfter(CellPosition start, std::size_t index) {
    const int offset = (start.column - 1) + static_cast<int>(index);
    return {start.row + offset / Console::columns, offset % Console::columns + 1};
}

}  // namespace

LineEditor::LineEditor(Console& console) : console_(console) {
    // A line begun in the pending column starts on the next row.
    if (console_.cursorColumn() == Console::pendingColumn) console_.newLine();
    start_ = {console_.cursorRow(), console_.cursorColumn()};
}

EditOutcome LineEditor::actOnKey(const TextString& key) {
    switch (actionOf(key)) {
        case EditAction::writeCharacter:
            writeCharacter(static_cast<unsigned char>(key[0]));
            break;
        case EditAction::accept:
            return EditOutcome::accepted;
        case EditAction::deleteBefore:
            if (cursor_ > 0) {
                --cursor_;
                deleteAt(cursor_);
            } else if (!line_.empty()) {
                deleteAt(0);  // at the start it takes the character under the cursor instead
            }
            break;
        case EditAction::deleteUnder:
            if (cursor_ < line_.size()) deleteAt(cursor_);
            break;
        case EditAction::moveLeft:
            mode_ = EditMode::overwrite;
            if (cursor_ > 0) moveTo(cursor_ - 1);
            break;
        case EditAction::moveRight:
            mode_ = EditMode::overwrite;
            if (cursor_ < line_.size()) {
                moveTo(cursor_ + 1);
            } else {
                writeCharacter(' ');
            }
            break;
        case EditAction::moveHome:
            mode_ = EditMode::overwrite;
            moveTo(0);
            break;
        case EditAction::moveEnd:
            mode_ = EditMode::overwrite;
            moveTo(line_.size());
            break;
        case EditAction::wordLeft: {
            mode_ = EditMode::overwrite;
            std::size_t index = cursor_;
            while (index > 0 && !isWordCharacter(line_[index - 1])) --index;
            while (index > 0 && isWordCharacter(line_[index - 1])) --index;
            moveTo(index);
            break;
        }
        case EditAction::wordRight: {
            mode_ = EditMode::overwrite;
            std::size_t index = cursor_;
            while (index < line_.size() && isWordCharacter(line_[index])) ++index;
            while (index < line_.size() && !isWordCharacter(line_[index])) ++index;
            moveTo(index);
            break;
        }
        case EditAction::eraseToEnd:
            mode_ = EditMode::overwrite;
            truncateAt(cursor_);
            break;
        case EditAction::eraseLine:
            mode_ = EditMode::overwrite;
            cursor_ = 0;
            truncateAt(0);
            break;
        case EditAction::tab:
            writeSpaces(8 - cursor_ % 8);
            break;
        case EditAction::toggleInsert:
            mode_ = mode_ == EditMode::insert ? EditMode::overwrite : EditMode::insert;
            break;
        case EditAction::nothing:
            mode_ = EditMode::overwrite;
            break;
        case EditAction::breakIn:
            return EditOutcome::breakIn;
        case EditAction::bell:
            console_.bell();
            break;
        case EditAction::ignore:
            break;
    }
    return EditOutcome::carryOn;
}

void LineEditor::moveToEnd() {
    const std::size_t from = cursor_;
    cursor_ = line_.size();
    redisplayFrom(from, line_.size());
}

void LineEditor::writeCharacter(unsigned char code) {
    const std::size_t previousLength = line_.size();
    if (mode_ == EditMode::overwrite && cursor_ < line_.size()) {
        line_[cursor_] = static_cast<char>(code);
    } else if (line_.size() >= maximumLineLength) {
        console_.bell();
        return;
    } else {
        line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(code));
    }
    ++cursor_;
    redisplayFrom(cursor_ - 1, previousLength);
}

void LineEditor::writeSpaces(std::size_t count) {
    // Each space is typed as a character is: on a full line each one is refused with its bell.
    for (std::size_t written = 0; written < count; ++written) writeCharacter(' ');
}

void LineEditor::deleteAt(std::size_t index) {
    const std::size_t previousLength = line_.size();
    line_.erase(index, 1);
    redisplayFrom(index, previousLength);
}

void LineEditor::truncateAt(std::size_t index) {
    const std::size_t previousLength = line_.size();
    line_.resize(index);
    redisplayFrom(index, previousLength);
}

void LineEditor::moveTo(std::size_t index) {
    cursor_ = index;
    placeScreenCursor();
}

CellPosition LineEditor::cellOf(std::size_t index) const {
    return cellAfter(start_, index);
}

void LineEditor::redisplayFrom(std::size_t first, std::size_t previousLength) {
    const std::size_t shownLength = std::max(line_.size(), previousLength);
    if (first < shownLength) {
        // Writing resumes behind the cell before `first`, so that a run reaching past column 80
        // wraps (and scrolls) exactly as written text does.
        if (first == 0) {
            console_.placeCursor(start_.row, start_.column);
        } else {
            const CellPosition before = cellOf(first - 1);
            console_.placeCursor(before.row, before.column + 1);
        }
        for (std::size_t index = first; index < shownLength; ++index) {
            console_.writeGlyph(index < line_.size() ? static_cast<unsigned char>(line_[index])
                                                     : static_cast<unsigned char>(' '));
        }
        // The last cell written is on the row the cursor now stands on, unless the viewport
        // scrolled under it; the start of the line went up by as many rows.
        start_.row -= cellOf(shownLength - 1).row - console_.cursorRow();
    }
    placeScreenCursor();
}

void LineEditor::placeScreenCursor() {
    const CellPosition target = cellOf(cursor_);
    if (target.row > Console::viewportRows) {
        // The cell behind a line that ends in column 80 of the bottom row is not on the screen
        // yet: step on from the pending column as a wrap would, scrolling the viewport.
        console_.placeCursor(Console::viewportRows, Console::pendingColumn);
        console_.newLine();
        start_.row -= target.row - Console::viewportRows;
        return;
    }
    console_.placeCursor(target.row, target.column);
}

// The editor waits with the cursor's cell marked. A Ctrl+Break recorded at any time is acted on
// the next time the editor asks for a key, before it reads the keyboard, and also when the read
// brings it: it comes before every key waiting in the queue, which the break discards.
TextString editLine(Console& console) {
    LineEditor editor(console);
    for (;;) {
        console.showMark(editor.mode() == EditMode::insert ? MarkShape::lowerHalf
                                                           : MarkShape::wholeCell);
        TextString key;
        bool breakRecorded = false;
        for (;;) {
            breakRecorded = console.takeBreakRequest();
            if (breakRecorded) break;
            key = console.pollKey();
            breakRecorded = console.takeBreakRequest();
            if (breakRecorded || !key.empty()) break;
            console.waitKey();
        }
        console.removeMark();
        const EditOutcome outcome = breakRecorded ? EditOutcome::breakIn : editor.actOnKey(key);
        if (outcome == EditOutcome::accepted) return editor.line();
        if (outcome == EditOutcome::breakIn) {
            // The cursor goes behind the line, so that "*Break*" follows what was typed.
            editor.moveToEnd();
            console.discardTypeAhead();
            throw BreakRequest{};
        }
    }
}

}  // namespace quillfern
