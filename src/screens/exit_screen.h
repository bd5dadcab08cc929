// The two lines shown as the program ends through choice 0 of the menu. The end that follows
// restores the display at once, so from a text screen they are on view only for a moment.
#pragma once

#include "console/console.h"

namespace quillfern {

void showExitScreen(Console& console);

}  // namespace quillfern
