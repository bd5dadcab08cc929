// The program's one loop. Each pass clears the screen, draws the menu in its box and frame, polls
// the keyboard while keeping the date and time line up to date, and runs the chosen operation to
// its end. The start of a pass is also where the armed error trap brings the program back.
#pragma once

#include <chrono>

#include "console/host.h"
#include "console/text.h"
#include "screens/program.h"

namespace quillfern {

// Returns the exit status once choice 0 has ended the program; every fatal error ends it by
// throwing ProgramExit, and a break request leaves as BreakRequest.
int runMainMenu(Program& program);

// Whether a key taken by the poll ends it: the key text compares greater than "-1", character
// by character by unsigned code, a proper beginning being the smaller.
bool endsMenuPoll(const TextString& key);

// How long the poll may sleep after finding no key: until the next moment the date and time
// line would show something else, which is once a second.
std::chrono::milliseconds untilShownTimeChanges(const ClockReading& now);

}  // namespace quillfern
