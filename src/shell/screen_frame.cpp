/*
 * Draws two nested boxes, inset 1 and 4 pixels on 640 by 480.
 */
#include "shell/screen_frame.h"

namespace quillfern {

void drawFrame(Console& console) {
    console.drawBox(1, 1, 638, 478, 2);
    console.drawBox(4, 4, 635, 475, 10);
}

}  // namespace quillfern
