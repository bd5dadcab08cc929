#include "platform/os/built_in_pause.h"

#include <string_view>

namespace quillfern {

namespace {

constexpr std::string_view pausePrompt = "Press any key to continue . . .";

}  // namespace

// One fresh key that produces a code (a shift pressed alone queues nothing and does not answer
// it). The keys typed ahead are dropped first: the keys that turned the help's pages are still
// queued, and one of them would end the pause at once and take the last page off the screen
// unseen.
void runBuiltInPause(Console& console) {
    console.printText(pausePrompt, PrintEnd::stay);
    console.discardTypeAhead();
    while (console.pollKey().empty()) console.waitKey();
    console.newLine();
}

}  // namespace quillfern
