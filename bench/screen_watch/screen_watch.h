// When a picture has reached the X server, not when the program asked for it: a connection of
// the benchmark's own reads pixels of a named window back until they show the colours expected.
// Used alike by the window's start-up and by its yardstick, the least SDL2 program, so that both
// are timed to the same moment. Opened before the clock starts, so its own connection is counted
// in neither. Xlib stays inside screen_watch.cpp: its macros (KeyPress, None) and types (Font)
// clash with the program's names.
#pragma once

#include <cstdint>
#include <string>

class ScreenWatch {
  public:
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool open() const { return display_ != nullptr; }

    // Whether the shown window named `title` has the colour 0xRRGGBB at x, y.
    bool shows(const std::string& title, int x, int y, std::uint32_t colour);

  private:
    unsigned long find(const std::string& title);

    void* display_;
    unsigned long window_ = 0;
};
