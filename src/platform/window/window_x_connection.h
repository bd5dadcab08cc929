// The descriptor of a window's connection to its X server, so that the window host can sleep in
// one poll of it and of the signals' pipe: SDL's own wait cannot be woken by a signal. Apart from
// the rest because the X11 headers SDL's system header brings in define names (KeyPress, None)
// that clash with the program's own.
#pragma once

#include <SDL.h>

namespace quillfern {

// -1 when the window is not an X11 window (Wayland, or SDL's dummy driver).
int xConnectionOf(SDL_Window* window);

}  // namespace quillfern
