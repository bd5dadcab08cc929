// A window's connection to its X server, so that the window host can sleep in one poll of it and
// of the signals' pipe (SDL's own wait cannot be woken by a signal), and can ask Xlib whether it
// holds events already read from it before paying for SDL's reading of them. Apart from the rest
// because the X11 headers SDL's system header brings in define names (KeyPress, None) that clash
// with the program's own.
#pragma once

#include <SDL.h>

namespace quillfern {

class XConnection {
  public:
    XConnection() = default;
    // The connection of `window`; none when it is not an X11 window (Wayland, SDL's dummy
    // driver).
    static XConnection of(SDL_Window* window);

    bool open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }

    // Whether Xlib holds events SDL has yet to take, once it has sent what it buffered and read
    // what the server sent (two reads of an empty connection, where SDL's pump of it makes
    // four). True when Xlib cannot be asked, so that the caller reads as SDL does.
    bool eventsQueued() const;

  private:
    int descriptor_ = -1;
    // Xlib's Display, untyped here for the header's sake, when its XPending was found.
    void* display_ = nullptr;
};

}  // namespace quillfern
