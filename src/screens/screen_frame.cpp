#include "screens/screen_frame.h"

namespace quillfern {

namespace {

// Two lines round the screen, each the same distance in from every edge.
struct FrameLine {
    int inset;
    Colour colour;
};

constexpr FrameLine outerLine{1, Colour::green};
constexpr FrameLine innerLine{4, Colour::lightGreen};

void drawLine(Console& console, FrameLine line) {
    console.drawBox(line.inset, line.inset, Console::width - 1 - line.inset,
                    Console::height - 1 - line.inset, line.colour);
}

}  // namespace

void drawFrame(Console& console) {
    drawLine(console, outerLine);
    drawLine(console, innerLine);
}

}  // namespace quillfern
