// The double outline around the title screen and the main menu.
#pragma once

#include "console/console.h"

namespace quillfern {

// Two nested one-pixel outlines: the outer in green, the inner in light green.
void drawFrame(Console& console);

}  // namespace quillfern
