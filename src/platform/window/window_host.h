// The window back end: the Console's 640 x 480 surface in a resizable window, in the exact
// palette. It opens at the largest whole scale that fits the screen; resized, or full screen
// (Alt+Enter), it keeps the largest whole scale that fits with every pixel square and sharp,
// centred on black, and a window smaller than the screen shows it shrunk smoothly. It is drawn in
// software straight into the window's own framebuffer (no GPU context, which costs more than the
// whole frame), only the parts that changed, at most once a display refresh. Keys come from
// SDL's key and text events; closing the window ends the program as choice 0 does.
#pragma once

#include <memory>

#include "console/host.h"

namespace quillfern {

// Whether a graphical display answers. On success SDL's video stays initialised for the window
// host that follows, so the test costs nothing twice.
bool graphicalDisplayReachable();

// The window host; the window itself opens when the Console enters its graphics mode and closes
// when it restores the start-up mode. Throws std::runtime_error with a one-line reason when no
// graphical display can be used.
std::unique_ptr<Host> makeWindowHost();

}  // namespace quillfern
