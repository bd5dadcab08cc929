// The one narrow interface between the program and the machine it runs on. The `Console` model
// calls out through it for key presses, the clock, the bell, showing a finished frame and the
// display mode; the headless, terminal and window back ends implement it. Nothing in the core
// touches a device any other way.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/drawing_observer.h"

namespace quillfern {

class Console;

// One key going down. `code` is what the key puts in the key queue: one character (its code page
// 437 code), two characters (code 0, then the scan code) for an extended key, or nothing for a key
// that produces no code (a shift, control, alternate or lock key pressed alone).
struct KeyPress {
    std::string code;
    bool breakRequest = false;  // Ctrl+Break: recorded, acted on by the next line entry
};

// The system date and time of day, to the hundredth of a second.
struct ClockReading {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Whether the program is at this moment reading the keyboard with nothing left in the key queue.
// A scripted host presses its next key only then; a real keyboard ignores it.
enum class QueueState { holdsKeys, empty };

// Thrown by a back end's key functions (pollKeyPresses, waitKeyPresses, idle) once the person
// has asked the program to go away without a key: the window was closed, or the process got
// SIGTERM or SIGHUP. The top level ends the program as choice 0 does: files closed, status 0.
struct HostShutdown {};

class Host {
  public:
    virtual ~Host() = default;

    // The key presses made since the last call, at once and without waiting.
    virtual std::vector<KeyPress> pollKeyPresses(QueueState queue) = 0;
    // Blocks until the next key press and returns it, with any presses that came together with it.
    virtual std::vector<KeyPress> waitKeyPresses() = 0;
    // Blocks until a key press is pending or `timeout` has passed, whichever comes first. The
    // menu poll calls it between polls so that an idle menu costs no CPU.
    virtual void idle(std::chrono::milliseconds timeout) = 0;

    virtual ClockReading now() = 0;
    virtual void bell() = 0;

    // Shows the console's finished frame. Called only when something changed since the last one.
    virtual void present(const Console& console) = 0;
    // Whether the display shows the console's pixels, and not its characters and colours alone:
    // for one that does not (a headless run dumping text), the console paints drawBox's lines,
    // which are pixels only, only when something is drawn over them or the surface is read.
    virtual bool showsPixels() const { return true; }
    // What the console tells of its drawing, for a test's plain picture of the screen to follow;
    // asked once, when the console is made. No display has one.
    virtual DrawingObserver* drawingObserver() { return nullptr; }

    // Switches the display to the 640 x 480 16-colour mode; false when it cannot.
    virtual bool enterGraphicsMode() = 0;
    // Returns the display to the mode in force when the program started.
    virtual void restoreStartupMode() = 0;

    // Whether standard output is not the console: console output (the fatal report) then goes
    // to standard output through writeConsoleOutput, and no key is awaited after it.
    virtual bool consoleRedirected() const = 0;
    // Whether standard input is not the console: no key is awaited after a fatal report, which
    // still appears on the screen.
    virtual bool inputRedirected() const { return false; }
    virtual void writeConsoleOutput(std::string_view bytes) = 0;

    // Hands the keyboard and screen to a child program (the command interpreter) and takes them
    // back once it has ended.
    virtual void releaseConsole() {}
    virtual void reclaimConsole() {}

    // Once the run is over and the display given back: shows the notes of its end (where the
    // unsaved budget was kept, where the printout went) where a person using this display looks,
    // and returns once they have been seen. Standard error has them as well, which is where a
    // terminal's user sees them already; a display started from a desktop shows them itself.
    virtual void showEndOfRunNotes(std::string_view notes) { (void)notes; }
};

}  // namespace quillfern
