// The double outline around the title screen and the main menu. It is drawn in pixels, under
// the text grid, so blanks written over column 1 erase its left edges; the menu draws it again
// after the writing that does so.
#pragma once

#include "console/console.h"

namespace quillfern {

// Two nested one-pixel outlines: the outer in green, the inner in light green.
void drawFrame(Console& console);

}  // namespace quillfern
