// The layout rules of printed items, the same on the screen and on the printer: an item that
// does not fit on the rest of a started line begins a new one, and an item ended by a comma is
// followed by blanks to the start of the next 14-column print zone, or by a new line when a whole
// zone would no longer fit after them. Pure, so that both devices follow one rule.
#pragma once

namespace quillfern {

constexpr int zoneWidth = 14;

// Whether an item of `length` characters must begin a new line, with `written` characters already
// on a line of `lineWidth`.
constexpr bool itemStartsNewLine(int length, int written, int lineWidth) {
    return written != 0 && length > lineWidth - written;
}

// How a comma ends an item, with `written` characters on a line of `lineWidth`.
struct ZoneStep {
    bool newLine = false;
    int blanks = 0;  // when not a new line: the blanks to the start of the next zone
};

constexpr ZoneStep nextZone(int written, int lineWidth) {
    const int blanks = zoneWidth - written % zoneWidth;
    // A zone that would not fit whole on the line is taken on the next one.
    if (blanks + zoneWidth > lineWidth - written) return {true, 0};
    return {false, blanks};
}

}  // namespace quillfern
