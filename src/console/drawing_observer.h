// What a test follows the console's drawing with: each drawing operation, told once the console
// has done it, so that a plain picture of the screen kept beside the console's own can be painted
// the same way and the two compared. The console is handed one by its host
// (Host::drawingObserver); no back end gives one.
#pragma once

#include "console/cell.h"

namespace quillfern {

class Console;

class DrawingObserver {
  public:
    virtual ~DrawingObserver() = default;

    // Columns `first` to `last` of `row` took the characters and colour the grid now holds.
    virtual void cellsWritten(const Console& console, int row, int first, int last) = 0;
    // Text rows `first` to `last` became blanks in colour 0 on black pixels.
    virtual void rowsCleared(const Console& console, int first, int last) = 0;
    // Rows 2 to 29 moved up a row, pixels and all, and row 29 was blanked.
    virtual void viewportScrolled(const Console& console) = 0;
    // The outline of drawBox, its corners in order (left <= right, top <= bottom).
    virtual void boxDrawn(const Console& console, int left, int top, int right, int bottom,
                          int colour) = 0;
    // The mark exclusive-ored into `cell` in `colour`: shown, or taken away.
    virtual void markExclusiveOred(const Console& console, CellPosition cell, MarkShape shape,
                                   int colour) = 0;
};

}  // namespace quillfern
