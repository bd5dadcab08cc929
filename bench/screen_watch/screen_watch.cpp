/*
 * Compares single pixels of a window with an expected colour over its own Xlib connection. The
 * first lookup that succeeds fixes the window, so later calls skip the search and ignore the
 * title. A failed step gives false, which lets a caller simply poll again.
 */
#include "screen_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* displayOf(void* display) {
    return static_cast<Display*>(display);
}

}  // namespace

ScreenWatch::ScreenWatch() : display_(XOpenDisplay(nullptr)) {
    // A window that goes away while it is read must not end the benchmark.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

ScreenWatch::~ScreenWatch() {
    if (display_ != nullptr) XCloseDisplay(displayOf(display_));
}

bool ScreenWatch::shows(const std::string& title, int x, int y, std::uint32_t colour) {
    if (display_ == nullptr) return false;
    Display* display = displayOf(display_);
    if (window_ == 0) window_ = find(title);
    if (window_ == 0) return false;
    XWindowAttributes attributes{};
    // XGetImage fails on a window that is not viewable, so one not yet mapped counts as not shown.
    if (XGetWindowAttributes(display, window_, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    // Keeps the low 24 bits, so a filled top byte cannot spoil the match: 0xff0000aa becomes
    // 0x0000aa.
    const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return pixel == colour;
}

// Searches only the root's direct children for an exact title; 0 means none, and shows() searches
// again next time.
unsigned long ScreenWatch::find(const std::string& title) {
    Display* display = displayOf(display_);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned index = 0; index < count && found == 0; ++index) {
        char* name = nullptr;
        if (XFetchName(display, children[index], &name) != 0 && name != nullptr) {
            if (title == name) found = children[index];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}
